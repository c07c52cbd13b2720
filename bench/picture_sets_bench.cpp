// One address and every album it gives, on the emulated 100 ms / 1 Gbit link: the real 2024 page
// (its own gallery, three other colours, each read from its own page, and its description
// document), pictures of 60 KB, 15 threads; from the start of the retrieval to the last file,
// against curl -Z --parallel-max 15 handed the list of the same files (the floor: no page to read).
// Each run uses a new client; the link is the proxy of every request, as the system proxy would
// be. Prints where the time went: the retrieval, and per album its listing and its batch.
//   picture_sets_bench [RUNS]
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/retrieval.h"
#include "bench_support.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "download/download_job.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "wan_link.h"

using namespace velkado;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr char kProduct[] = "http://item.jd.com/10048683391525.html";
constexpr char kDescription[] =
    "http://api.m.jd.com/description/channel?appid=item-v3&functionId=pc_description_channel&skuId=10048683391525&"
    "mainSkuId=10022353305032&charset=utf-8&cdn=2";
// The page's other colours, as its colorSize groups them.
const char* const kColours[] = {"10072222301902", "10072222402714", "10049176739894"};
constexpr int kColourPictures = 5;       // a colour's gallery, as large as the product's own
constexpr int kDescriptionPictures = 14;  // as many as the real 2016 description holds
constexpr std::size_t kPictureBytes = 60 * 1024;
constexpr int kThreads = 15;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

test::ScriptedReply Kept(test::ScriptedReply reply) {
  reply.keepAlive = true;
  return reply;
}

std::string ColourPage(const std::string& sku) {
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body><div class=\"sku-name\">colour " + sku +
                     "</div><div id=\"spec-list\" class=\"spec-items\"><ul class=\"lh\">";
  for (int n = 1; n <= kColourPictures; ++n) {
    page += "<li><img src='//img10.360buyimg.com/n5/jfs/t1/" + sku + "/" + std::to_string(n) + ".jpg'></li>";
  }
  return page + std::string(100 * 1024, ' ') + "</ul></div></body></html>";  // a page's usual size
}

std::string DescriptionReply() {
  std::string html;
  for (int n = 1; n <= kDescriptionPictures; ++n) {
    html += "<img data-lazyload=\\\"//img30.360buyimg.com/sku/jfs/t1/desc/" + std::to_string(n) + ".jpg\\\">";
  }
  return "showdesc({\"date\":1,\"content\":\"<div>" + html + "</div>\"})";
}

// When each step of a run happened, from the window operations the logic reports.
struct Steps {
  std::mutex mutex;
  Clock::time_point retrievalEnd;
  std::vector<Clock::time_point> albumStart, batchStart, batchEnd;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const fs::path fixtures = VELKADO_FIXTURES_DIR;
  test::LoopbackServer server;
  const std::string html = "Content-Type: text/html; charset=utf-8\r\n";
  server.Route(kProduct, Kept(test::HttpReply(200, "OK", test::ReadFile(fixtures / "jd-pages" / "jd-2024-product.html"), html)));
  for (const char* sku : kColours) {
    server.Route("http://item.jd.com/" + std::string(sku) + ".html", Kept(test::HttpReply(200, "OK", ColourPage(sku), html)));
  }
  server.Route(kDescription, Kept(test::HttpReply(200, "OK", DescriptionReply(), html)));
  const std::string picture = "\xFF\xD8\xFF\xE0" + std::string(kPictureBytes - 4, '\x5A');
  server.SetFallback([&picture](const test::ReceivedRequest& request) {
    if (request.target.find("360buyimg.com/") == std::string::npos) return test::HttpReply(404, "Not Found", "");
    return Kept(test::HttpReply(200, "OK", picture, "Content-Type: image/jpeg\r\n"));
  });
  bench::WanLink link(server.Port(), 100, 1000);
  const std::string proxy = "http://127.0.0.1:" + std::to_string(link.Port());
  setenv("http_proxy", proxy.c_str(), 1);
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");

  const fs::path dir = fs::temp_directory_path() / "velkado-picture-sets-bench";
  fs::remove_all(dir);
  fs::create_directories(dir / "program");
  const std::size_t expectedFiles = 5 + std::size(kColours) * kColourPictures + kDescriptionPictures;

  std::vector<double> ours, floor, listing;
  std::vector<std::vector<double>> albumList, albumBatch;
  for (int run = 0; run < runs; ++run) {
    fs::remove_all(dir / "ours");
    fs::remove_all(dir / "curl");
    fs::create_directories(dir / "ours");
    fs::create_directories(dir / "curl");
    Steps steps;
    std::vector<std::string> files;  // every picture fetched, as the server saw it
    {
      CookieStore cookies("");
      HttpClient client(cookies);
      RunContext context(&client);
      test::RecordingWindow window;
      window.SetOnCall([&steps](const test::WindowCall& call) {
        const auto now = Clock::now();
        std::lock_guard lock(steps.mutex);
        if (call.op == "EndRetrievalUi") steps.retrievalEnd = now;
        if (call.op == "SetStatusLine" && !call.texts.empty() && call.texts[0].starts_with(u"正在下载第")) {
          steps.albumStart.push_back(now);
        }
        if (call.op == "SetProgressLine" && !call.texts.empty() && call.texts[0] == u"已开始下载图片") {
          steps.batchStart.push_back(now);
        }
        // The pool's last picture has ended when the job ends.
        if (call.op == "EndDownloadUi") steps.batchEnd.push_back(now);
      });
      context.AttachWindow(window);
      context.state.ready = true;
      context.state.programFolder = FromUtf8((dir / "program").string() + "/");
      context.state.settings.LoadSettings(context.state.programFolder);
      context.state.settings.Change([](Settings& s) { s.downloadLimits[SITE_JD].threadCount = kThreads; });
      server.ResetCounters();

      const auto start = Clock::now();
      const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(kProduct));
      RunDownloadJob(context, {FromUtf8((dir / "ours").string() + "/"), retrieved.albums});
      const auto end = Clock::now();
      ours.push_back(Seconds(end - start));
      listing.push_back(Seconds(steps.retrievalEnd - start));
      std::lock_guard lock(steps.mutex);
      std::vector<double> lists, batches;
      for (std::size_t i = 0; i < steps.albumStart.size() && i < steps.batchStart.size() && i < steps.batchEnd.size(); ++i) {
        lists.push_back(Seconds(steps.batchStart[i] - steps.albumStart[i]));
        batches.push_back(Seconds(steps.batchEnd[i] - steps.batchStart[i]));
      }
      albumList.push_back(lists);
      albumBatch.push_back(batches);
      server.WaitUntilIdle();
      for (const test::ReceivedRequest& request : server.Requests()) {
        if (request.target.find("360buyimg.com/") != std::string::npos) files.push_back(request.target);
      }
      std::size_t saved = 0;
      for (const auto& entry : fs::recursive_directory_iterator(dir / "ours")) {
        if (entry.is_regular_file() && entry.file_size() == kPictureBytes) ++saved;
      }
      if (AlbumCount(context.state.albumList) != 5 || saved != expectedFiles || files.size() != expectedFiles) {
        std::fprintf(stderr, "run %d: %d albums, %zu files saved, %zu pictures asked for (%zu expected)\n", run + 1,
                     AlbumCount(context.state.albumList), saved, files.size(), expectedFiles);
        return 1;
      }
    }
    // The floor: curl handed the list of the same files.
    {
      std::ofstream config(dir / "curl_parallel.txt");
      for (std::size_t i = 0; i < files.size(); ++i) {
        config << "url = \"" << files[i] << "\"\noutput = \"" << (dir / "curl" / (std::to_string(i) + ".jpg")).string()
               << "\"\n";
      }
    }
    const bench::RunResult z = bench::RunCommand(
        {"curl", "-s", "-Z", "--parallel-max", std::to_string(kThreads), "-K", (dir / "curl_parallel.txt").string()});
    std::size_t got = 0;
    for (const auto& entry : fs::directory_iterator(dir / "curl")) {
      if (entry.file_size() == kPictureBytes) ++got;
    }
    if (z.status != 0 || got != files.size()) {
      std::fprintf(stderr, "run %d: curl -Z ended %d with %zu of %zu files\n", run + 1, z.status, got, files.size());
      return 1;
    }
    floor.push_back(z.seconds);
    std::printf("run %d: velkado %.3f s (retrieval %.3f s; per album listing/batch:", run + 1, ours.back(),
                listing.back());
    for (std::size_t i = 0; i < albumList.back().size(); ++i) {
      std::printf(" %.3f/%.3f", albumList.back()[i], albumBatch.back()[i]);
    }
    std::printf("), curl -Z %.3f s\n", z.seconds);
    std::fflush(stdout);
  }
  fs::remove_all(dir);

  const double a = bench::Median(ours), b = bench::Median(floor);
  std::printf("100 ms / 1 Gbit link, %d runs, %zu files of %zu KB in 5 albums, %d threads; medians: velkado %.3f s "
              "(retrieval %.3f s), curl -Z --parallel-max %d %.3f s, ratio %.2f (goal 1.2); connections through the "
              "link: %d\n",
              runs, expectedFiles, kPictureBytes / 1024, kThreads, a, bench::Median(listing), kThreads, b, a / b,
              link.Connections());
  return 0;
}
