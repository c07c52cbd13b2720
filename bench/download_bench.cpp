// A product whose gallery lists 300 pictures of 150 KB on a loopback server: velkado-cli with 15
// threads against aria2c -j15 and xargs -P15 curl fetching the same files, in the same run, and
// against curl -Z (one curl process, 15 at a time), which has no process start per file.
// Prints the median wall times, the ratios and velkado-cli's peak memory.
//
// With --wan the same pictures go through an emulated long-distance link (WanLink) to velkado-cli,
// aria2c -j15 and curl -Z: 100 ms round trip at 1 Gbit/s, 40 ms at 100 Mbit/s, and 100 ms at
// 1 Gbit/s over https (a test CA made at the start; curl and aria2c are told to trust it, and
// velkado-cli, which trusts only the system's store, sees it in place of that store through a
// private mount). It also prints how many connections each client opened.
// Usage: download_bench [RUNS] [--wan]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "core/settings_store.h"
#include "core/site_index.h"
#include "support/loopback_server.h"
#include "text/code_page.h"
#include "tls_front.h"
#include "wan_link.h"

namespace fs = std::filesystem;
using namespace velkado;

namespace {

constexpr int kFiles = 300;
constexpr std::size_t kSize = 150 * 1024;
constexpr int kThreads = 15;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::size_t CountFiles(const fs::path& dir, std::size_t size) {
  std::size_t count = 0;
  if (!fs::exists(dir)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    count += entry.is_regular_file() && entry.file_size() == size ? 1 : 0;
  }
  return count;
}

// One way to the server: where the clients send their requests, and what the way does.
struct Way {
  std::string name;
  std::string base;      // "http://127.0.0.1:PORT" or "https://..."
  fs::path caFile;       // the CA to trust, for https
  double floorSeconds;   // the pictures' bytes at the link's rate; 0 without a rate limit
  bench::WanLink* link;  // counts connections; null on plain loopback
  bool withXargs;        // xargs -P15 curl too (a process and a connection per file)
};

// Writes the page, the clients' lists and the velkado settings for one way; `id` names the page.
void Prepare(test::LoopbackServer& server, const fs::path& dir, const Way& way, int id) {
  std::string page = "<html><div id=\"product-intro\"><h1>bench</h1><div class=\"spec-items\"><ul>";
  std::ofstream list(dir / "aria2_list.txt"), curlArgs(dir / "curl_args.txt"), curlConfig(dir / "curl_parallel.txt");
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "p" + std::to_string(i) + ".jpg";
    page += "<li><img src=\"" + way.base + "/n5/jfs/" + name + "\"></li>";
    list << way.base << "/n0/jfs/" << name << "\n";
    curlArgs << (dir / "curl" / name).string() << " " << way.base << "/n0/jfs/" << name << "\n";
    curlConfig << "url = \"" << way.base << "/n0/jfs/" << name << "\"\noutput = \"" << (dir / "curlz" / name).string()
               << "\"\n";
  }
  page += "</ul></div></html>";
  server.Route("/item.jd.com/" + std::to_string(id) + ".html",
               test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n"));
}

struct Medians {
  double ours = 0, aria = 0, curl = 0, curlZ = 0;
  long peakKB = 0;
  int oursConnections = 0, ariaConnections = 0, curlZConnections = 0;
};

// Runs every client `runs` times on one way; false when a client failed or files are missing.
bool Measure(const fs::path& dir, const Way& way, int id, int runs, Medians& out) {
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string pageUrl = way.base + "/item.jd.com/" + std::to_string(id) + ".html";
  // velkado-cli trusts only the system's store: for https it sees the test CA in its place.
  const std::string trust =
      way.caFile.empty() ? "" : "mount --bind " + Quoted(way.caFile) + " /etc/ssl/certs/ca-certificates.crt && ";
  std::vector<double> ours, aria, curl, curlZ;
  for (int r = 0; r < runs; ++r) {
    for (const char* sub : {"ours", "aria2", "curl", "curlz"}) {
      fs::remove_all(dir / sub);
      fs::create_directories(dir / sub);
    }
    auto connections = [&] { return way.link ? way.link->Connections() : 0; };
    int before = connections();
    const std::string ours_cmd = trust + "cd " + Quoted(dir / "work") + " && exec " + Quoted(self) + " --peak-of " +
                                 Quoted(dir / "peak.txt") + " " + Quoted(VELKADO_CLI_PATH) + " " + pageUrl + " " +
                                 Quoted(dir / "ours");
    const auto a = way.caFile.empty() ? bench::RunCommand({"sh", "-c", ours_cmd})
                                      : bench::RunCommand({"unshare", "-m", "sh", "-c", ours_cmd});
    const int oursConnections = connections() - before;
    long peakKB = 0;
    std::ifstream(dir / "peak.txt") >> peakKB;

    before = connections();
    std::vector<std::string> ariaArgs = {"aria2c",
                                         "-q",
                                         "-j" + std::to_string(kThreads),
                                         "-x1",
                                         "--file-allocation=none",
                                         "--allow-overwrite=true",
                                         "--auto-file-renaming=false",
                                         "-d",
                                         (dir / "aria2").string(),
                                         "-i",
                                         (dir / "aria2_list.txt").string()};
    if (!way.caFile.empty()) ariaArgs.push_back("--ca-certificate=" + way.caFile.string());
    const auto b = bench::RunCommand(ariaArgs);
    const int ariaConnections = connections() - before;

    bench::RunResult c;
    c.status = 0;
    if (way.withXargs) {
      c = bench::RunCommand(
          {"sh", "-c", "xargs -P" + std::to_string(kThreads) + " -n2 curl -s -o < " + Quoted(dir / "curl_args.txt")});
    }

    before = connections();
    std::vector<std::string> curlZArgs = {
        "curl", "-s", "-Z", "--parallel-max", std::to_string(kThreads), "-K", (dir / "curl_parallel.txt").string()};
    if (!way.caFile.empty()) curlZArgs.insert(curlZArgs.end(), {"--cacert", way.caFile.string()});
    const auto z = bench::RunCommand(curlZArgs);
    const int curlZConnections = connections() - before;

    if (a.status != 0 || b.status != 0 || c.status != 0 || z.status != 0) {
      std::fprintf(stderr, "%s: a run failed (velkado-cli %d, aria2c %d, curl %d, curl -Z %d)\n", way.name.c_str(),
                   a.status, b.status, c.status, z.status);
      return false;
    }
    const std::size_t got[] = {CountFiles(dir / "ours", kSize), CountFiles(dir / "aria2", kSize),
                               way.withXargs ? CountFiles(dir / "curl", kSize) : std::size_t{kFiles},
                               CountFiles(dir / "curlz", kSize)};
    if (got[0] != kFiles || got[1] != kFiles || got[2] != kFiles || got[3] != kFiles) {
      std::fprintf(stderr, "%s: missing files (velkado-cli %zu, aria2c %zu, curl %zu, curl -Z %zu of %d)\n",
                   way.name.c_str(), got[0], got[1], got[2], got[3], kFiles);
      return false;
    }
    ours.push_back(a.seconds);
    aria.push_back(b.seconds);
    curl.push_back(c.seconds);
    curlZ.push_back(z.seconds);
    out.peakKB = std::max(out.peakKB, peakKB);
    out.oursConnections = oursConnections;
    out.ariaConnections = ariaConnections;
    out.curlZConnections = curlZConnections;
    char xargsText[64] = "";
    if (way.withXargs) std::snprintf(xargsText, sizeof xargsText, "xargs curl %.3f s, ", c.seconds);
    std::printf("%s run %d: velkado-cli %.3f s, aria2c %.3f s, %scurl -Z %.3f s, velkado-cli peak %ld KB",
                way.name.c_str(), r + 1, a.seconds, b.seconds, xargsText, z.seconds, peakKB);
    if (way.link)
      std::printf("; connections: velkado-cli %d, aria2c %d, curl -Z %d", oursConnections, ariaConnections,
                  curlZConnections);
    std::printf("\n");
    std::fflush(stdout);
  }
  out.ours = bench::Median(ours);
  out.aria = bench::Median(aria);
  out.curl = bench::Median(curl);
  out.curlZ = bench::Median(curlZ);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return bench::PeakOf(argv);
  int runs = 5;
  bool wan = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wan") == 0) {
      wan = true;
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }
  ::setenv("no_proxy", "127.0.0.1", 1);  // every client here talks to the loopback server directly

  test::LoopbackServer server;
  std::string body(kSize, '\0');
  body[0] = '\xFF';
  body[1] = '\xD8';
  for (std::size_t i = 2; i < kSize; ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
  for (int i = 0; i < kFiles; ++i) {
    // Behind the long-distance link, kept open like a real picture server's, so clients that keep
    // connections can; on plain loopback closed after each reply, as this benchmark always had them.
    test::ScriptedReply reply = test::HttpReply(200, "OK", body, "Content-Type: image/jpeg\r\n");
    reply.keepAlive = wan;
    server.Route("/n0/jfs/p" + std::to_string(i) + ".jpg", reply);
  }

  const fs::path dir = fs::temp_directory_path() / ("velkado_download_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "work");
  // soft.dat as the window would leave it, with 15 threads, in velkado-cli's program folder.
  ::setenv("VELKADO_HOME", (dir / "work").c_str(), 1);
  {
    SettingsStore settings;
    settings.LoadSettings(FromUtf8((dir / "work").string() + "/"));
    settings.Change([](ST_SOFTSETTING& s) { s.downParams[SITE_JD].threadCount = kThreads; });
    settings.SaveSettings();
  }

  const double bytes = static_cast<double>(kFiles) * static_cast<double>(kSize);
  std::vector<Way> ways;
  std::unique_ptr<bench::WanLink> fast, slow, secureLink;
  std::unique_ptr<bench::TlsFront> tls;
  if (!wan) {
    ways.push_back({"loopback", server.Url(""), {}, 0, nullptr, true});
  } else {
    fast = std::make_unique<bench::WanLink>(server.Port(), 100, 1000);
    slow = std::make_unique<bench::WanLink>(server.Port(), 40, 100);
    ways.push_back({"wan 100 ms 1 Gbit/s",
                    "http://127.0.0.1:" + std::to_string(fast->Port()),
                    {},
                    bytes * 8 / 1e9,
                    fast.get(),
                    false});
    ways.push_back({"wan 40 ms 100 Mbit/s",
                    "http://127.0.0.1:" + std::to_string(slow->Port()),
                    {},
                    bytes * 8 / 1e8,
                    slow.get(),
                    false});
    if (bench::MakeTestCertificates(dir.string())) {
      tls = std::make_unique<bench::TlsFront>(server.Port(), (dir / "server.pem").string(),
                                              (dir / "server.key").string());
    }
    if (tls && tls->Ready()) {
      secureLink = std::make_unique<bench::WanLink>(tls->Port(), 100, 1000);
      ways.push_back({"https wan 100 ms 1 Gbit/s", "https://127.0.0.1:" + std::to_string(secureLink->Port()),
                      dir / "ca.pem", bytes * 8 / 1e9, secureLink.get(), false});
    } else {
      std::fprintf(stderr, "no test certificates (is openssl installed?): the https way is left out\n");
    }
  }

  std::vector<Medians> results(ways.size());
  for (std::size_t w = 0; w < ways.size(); ++w) {
    Prepare(server, dir, ways[w], static_cast<int>(w) + 1);
    if (!Measure(dir, ways[w], static_cast<int>(w) + 1, runs, results[w])) {
      fs::remove_all(dir);
      return 1;
    }
  }
  fs::remove_all(dir);

  for (std::size_t w = 0; w < ways.size(); ++w) {
    const Way& way = ways[w];
    const Medians& m = results[w];
    std::printf(
        "%s, median over %d runs, %d pictures of %zu KB on %d threads: velkado-cli %.3f s; aria2c -j%d %.3f s "
        "(ratio %.2f); ",
        way.name.c_str(), runs, kFiles, kSize / 1024, kThreads, m.ours, kThreads, m.aria, m.ours / m.aria);
    if (way.withXargs) std::printf("xargs -P%d curl %.3f s (ratio %.2f); ", kThreads, m.curl, m.ours / m.curl);
    std::printf("curl -Z %.3f s (ratio %.2f); ", m.curlZ, m.ours / m.curlZ);
    if (way.floorSeconds > 0)
      std::printf("link floor %.3f s (ratio %.2f); ", way.floorSeconds, m.ours / way.floorSeconds);
    std::printf("velkado-cli peak memory %ld KB (goal <= 65536)\n", m.peakKB);
  }
  return 0;
}
