// The cost of the phone-page fallback on the emulated 100 ms link: a retrieval whose desktop page
// is a home-page shell and whose phone page has the product, against reading the phone page
// directly (one fetch and its reading). Each run uses a new client, so both pay for their
// connections; the link is the proxy of every request, as the system proxy would be.
//   source_bench [RUNS] [--keep-alive]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/phone_page.h"
#include "analysis/retrieval.h"
#include "bench_support.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "wan_link.h"

using namespace velkado;
namespace fs = std::filesystem;

namespace {

constexpr char kDesktop[] = "http://item.jd.com/10048683391525.html";
constexpr char kPhone[] = "http://item.m.jd.com/product/10048683391525.html";

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  const fs::path fixtures = VELKADO_FIXTURES_DIR;
  // Replies close their connection unless "--keep-alive" is given: JD's desktop and phone pages
  // are on two hosts, so without a proxy that keeps its connection the phone page needs a new one.
  const bool keepAlive = argc > 2 && std::string(argv[2]) == "--keep-alive";
  test::LoopbackServer server;
  const std::string html = "Content-Type: text/html; charset=utf-8\r\n";
  test::ScriptedReply shell = test::HttpReply(200, "OK", test::ReadFile(fixtures / "jd_home_shell.html"), html);
  test::ScriptedReply phone =
      test::HttpReply(200, "OK", test::ReadFile(fixtures / "jd-pages" / "jd-phone-2026-reconstructed.html"), html);
  shell.keepAlive = phone.keepAlive = keepAlive;
  server.Route(kDesktop, shell);
  server.Route(kPhone, phone);
  bench::WanLink link(server.Port(), 100, 1000);
  const std::string proxy = "http://127.0.0.1:" + std::to_string(link.Port());
  setenv("http_proxy", proxy.c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");

  // The retrieval records the address in the settings file of its program folder.
  const fs::path program = fs::temp_directory_path() / "velkado-source-bench";
  fs::create_directories(program);

  std::vector<double> fallback, direct;
  for (int run = 0; run < runs; ++run) {
    {
      CookieStore cookies("");
      HttpClient client(cookies);
      RunContext context(&client);
      test::RecordingWindow window;
      context.AttachWindow(window);
      context.state.ready = true;
      context.state.programFolder = FromUtf8(program.string() + "/");
      const auto start = std::chrono::steady_clock::now();
      RunRetrieval(context, FromUtf8(kDesktop));
      fallback.push_back(Seconds(std::chrono::steady_clock::now() - start));
      if (AlbumCount(context.state.albumList) != 1) {
        std::fprintf(stderr, "the fallback listed no album\n");
        return 1;
      }
    }
    {
      CookieStore cookies("");
      HttpClient client(cookies);
      const auto start = std::chrono::steady_clock::now();
      HttpRequest request(FromUtf8(kPhone), u"", 20000);
      request.extraHeaders = u"Accept-Encoding: gzip, deflate";
      HttpResponse response;
      const bool fetched = client.FetchUrl(request, response, 0);
      const PhoneProduct product = ReadPhoneProduct(GetResponseText(response, TEXT_GUNZIP | TEXT_AUTO));
      direct.push_back(Seconds(std::chrono::steady_clock::now() - start));
      if (!fetched || product.gallery.empty()) {
        std::fprintf(stderr, "the phone page was not read\n");
        return 1;
      }
    }
  }
  fs::remove_all(program);
  const double a = bench::Median(fallback), b = bench::Median(direct);
  std::printf("%s, 100 ms link, %d runs, medians: shell then phone page %.3f s, phone page directly %.3f s, "
              "extra %.3f s (%.2f round trips), ratio %.2f; connections through the link: %d\n",
              keepAlive ? "connections kept" : "connections closed after each reply", runs, a, b, a - b, (a - b) / 0.1, a / b, link.Connections());
  return 0;
}
