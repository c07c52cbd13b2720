// A product whose gallery lists 300 pictures of 150 KB on a loopback server: velkado-cli with 15
// threads against aria2c -j15 and xargs -P15 curl fetching the same files, in the same run, and
// against curl -Z (one curl process, 15 at a time), which has no process start per file.
// Prints the median wall times, the ratios and velkado-cli's peak memory.
//
// With --wan the same pictures go through an emulated long-distance link (WanLink) to velkado-cli,
// aria2c -j15 and curl -Z: 100 ms round trip at 1 Gbit/s, 40 ms at 100 Mbit/s, and 100 ms at
// 1 Gbit/s over https (a test CA made at the start; curl and aria2c are told to trust it, and
// velkado-cli, which trusts only the system's store, sees it in place of that store through a
// private mount). It also prints how many connections each client opened and, over https, how many
// TLS handshakes each did in full and how many resumed an earlier session.
//
// --cli LABEL=PATH (repeatable) measures another velkado-cli build in the same runs, for example one
// built from an older commit or a measurement build (see README.md), with its ratio to curl -Z.
// Usage: download_bench [RUNS] [--wan] [--cli LABEL=PATH]...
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
  bench::TlsFront* tls = nullptr;  // counts TLS handshakes; null for plain http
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

// A velkado-cli build to measure: the one built with this benchmark, then any given with --cli.
struct Cli {
  std::string label;
  std::string path;
};

// What one client did in one run on a way with a link: connections it opened, TLS handshakes.
struct Traffic {
  int connections = 0, fullHandshakes = 0, resumptions = 0;
};

struct Medians {
  std::vector<double> ours;  // per velkado-cli build
  double aria = 0, curl = 0, curlZ = 0, pageThenZ = 0;
  std::vector<long> peakKB;
  std::vector<Traffic> oursTraffic;
  Traffic ariaTraffic, curlZTraffic;
};

std::string TrafficText(const Traffic& t, bool tls) {
  char text[96];
  if (tls) {
    std::snprintf(text, sizeof text, "%d conn, %d full TLS, %d resumed", t.connections, t.fullHandshakes,
                  t.resumptions);
  } else {
    std::snprintf(text, sizeof text, "%d conn", t.connections);
  }
  return text;
}

// Runs every client `runs` times on one way; false when a client failed or files are missing.
bool Measure(const fs::path& dir, const Way& way, int id, int runs, const std::vector<Cli>& clis, Medians& out) {
  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::string pageUrl = way.base + "/item.jd.com/" + std::to_string(id) + ".html";
  // velkado-cli trusts only the system's store: for https it sees the test CA in its place.
  const std::string trust =
      way.caFile.empty() ? "" : "mount --bind " + Quoted(way.caFile) + " /etc/ssl/certs/ca-certificates.crt && ";
  const bool tls = way.tls != nullptr;
  auto traffic = [&] {
    Traffic t;
    if (way.link) t.connections = way.link->Connections();
    if (tls) {
      t.fullHandshakes = way.tls->Handshakes();
      t.resumptions = way.tls->Resumptions();
    }
    return t;
  };
  auto since = [&](const Traffic& before) {
    Traffic now = traffic();
    return Traffic{now.connections - before.connections, now.fullHandshakes - before.fullHandshakes,
                   now.resumptions - before.resumptions};
  };
  std::vector<std::vector<double>> ours(clis.size());
  std::vector<double> aria, curl, curlZ, pageThenZ;
  out.peakKB.assign(clis.size(), 0);
  out.oursTraffic.assign(clis.size(), {});
  for (int r = 0; r < runs; ++r) {
    for (const char* sub : {"ours", "aria2", "curl", "curlz"}) {
      fs::remove_all(dir / sub);
      fs::create_directories(dir / sub);
    }
    std::string line;
    bool failed = false;
    for (std::size_t k = 0; k < clis.size(); ++k) {
      fs::remove_all(dir / "ours");
      fs::create_directories(dir / "ours");
      const Traffic before = traffic();
      const std::string cmd = trust + "cd " + Quoted(dir / "work") + " && exec " + Quoted(self) + " --peak-of " +
                              Quoted(dir / "peak.txt") + " " + Quoted(clis[k].path) + " " + pageUrl + " " +
                              Quoted(dir / "ours");
      const auto a = way.caFile.empty() ? bench::RunCommand({"sh", "-c", cmd})
                                        : bench::RunCommand({"unshare", "-m", "sh", "-c", cmd});
      const Traffic used = since(before);
      long peakKB = 0;
      std::ifstream(dir / "peak.txt") >> peakKB;
      const std::size_t got = CountFiles(dir / "ours", kSize);
      if (a.status != 0 || got != kFiles) {
        std::fprintf(stderr, "%s: %s failed (status %d, %zu of %d files)\n", way.name.c_str(), clis[k].label.c_str(),
                     a.status, got, kFiles);
        failed = true;
        break;
      }
      ours[k].push_back(a.seconds);
      out.peakKB[k] = std::max(out.peakKB[k], peakKB);
      out.oursTraffic[k] = used;
      char text[160];
      std::snprintf(text, sizeof text, "%s %.3f s (peak %ld KB%s%s), ", clis[k].label.c_str(), a.seconds, peakKB,
                    way.link ? ", " : "", way.link ? TrafficText(used, tls).c_str() : "");
      line += text;
    }
    if (failed) return false;

    Traffic before = traffic();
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
    out.ariaTraffic = since(before);

    bench::RunResult c;
    c.status = 0;
    if (way.withXargs) {
      c = bench::RunCommand(
          {"sh", "-c", "xargs -P" + std::to_string(kThreads) + " -n2 curl -s -o < " + Quoted(dir / "curl_args.txt")});
    }

    before = traffic();
    std::vector<std::string> curlZArgs = {
        "curl", "-s", "-Z", "--parallel-max", std::to_string(kThreads), "-K", (dir / "curl_parallel.txt").string()};
    if (!way.caFile.empty()) curlZArgs.insert(curlZArgs.end(), {"--cacert", way.caFile.string()});
    const auto z = bench::RunCommand(curlZArgs);
    out.curlZTraffic = since(before);
    const std::size_t gotZ = CountFiles(dir / "curlz", kSize);

    // curl -Z is handed the list; velkado-cli first reads the product page for it (two round trips
    // on a new connection, three with TLS). This reference pays for the page the same way.
    fs::remove_all(dir / "curlz");
    fs::create_directories(dir / "curlz");
    std::string pageThenZCmd = "curl -s -o /dev/null ";
    if (!way.caFile.empty()) pageThenZCmd += "--cacert " + Quoted(way.caFile) + " ";
    pageThenZCmd += pageUrl + " && exec";
    for (const std::string& arg : curlZArgs) pageThenZCmd += " " + Quoted(arg);
    const auto pz = bench::RunCommand({"sh", "-c", pageThenZCmd});

    if (b.status != 0 || c.status != 0 || z.status != 0 || pz.status != 0) {
      std::fprintf(stderr, "%s: a run failed (aria2c %d, curl %d, curl -Z %d, page then curl -Z %d)\n",
                   way.name.c_str(), b.status, c.status, z.status, pz.status);
      return false;
    }
    const std::size_t got[] = {CountFiles(dir / "aria2", kSize),
                               way.withXargs ? CountFiles(dir / "curl", kSize) : std::size_t{kFiles}, gotZ,
                               CountFiles(dir / "curlz", kSize)};
    if (got[0] != kFiles || got[1] != kFiles || got[2] != kFiles || got[3] != kFiles) {
      std::fprintf(stderr, "%s: missing files (aria2c %zu, curl %zu, curl -Z %zu, page then curl -Z %zu of %d)\n",
                   way.name.c_str(), got[0], got[1], got[2], got[3], kFiles);
      return false;
    }
    aria.push_back(b.seconds);
    curl.push_back(c.seconds);
    curlZ.push_back(z.seconds);
    pageThenZ.push_back(pz.seconds);
    char xargsText[64] = "";
    if (way.withXargs) std::snprintf(xargsText, sizeof xargsText, "xargs curl %.3f s, ", c.seconds);
    std::printf("%s run %d: %saria2c %.3f s, %scurl -Z %.3f s, page then curl -Z %.3f s", way.name.c_str(), r + 1,
                line.c_str(), b.seconds, xargsText, z.seconds, pz.seconds);
    if (way.link)
      std::printf("; aria2c %s, curl -Z %s", TrafficText(out.ariaTraffic, tls).c_str(),
                  TrafficText(out.curlZTraffic, tls).c_str());
    std::printf("\n");
    std::fflush(stdout);
  }
  out.ours.clear();
  for (const auto& times : ours) out.ours.push_back(bench::Median(times));
  out.aria = bench::Median(aria);
  out.curl = bench::Median(curl);
  out.curlZ = bench::Median(curlZ);
  out.pageThenZ = bench::Median(pageThenZ);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return bench::PeakOf(argv);
  int runs = 5;
  bool wan = false;
  std::vector<Cli> clis = {{"velkado-cli", VELKADO_CLI_PATH}};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--wan") == 0) {
      wan = true;
    } else if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) {
      const std::string given = argv[++i];
      const auto eq = given.find('=');
      if (eq == std::string::npos || !fs::exists(given.substr(eq + 1))) {
        std::fprintf(stderr, "--cli wants LABEL=PATH of a velkado-cli program: %s\n", given.c_str());
        return 2;
      }
      clis.push_back({given.substr(0, eq), fs::absolute(given.substr(eq + 1)).string()});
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
    settings.Change([](Settings& s) { s.downloadLimits[SITE_JD].threadCount = kThreads; });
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
                      dir / "ca.pem", bytes * 8 / 1e9, secureLink.get(), false, tls.get()});
    } else {
      std::fprintf(stderr, "no test certificates (is openssl installed?): the https way is left out\n");
    }
  }

  std::vector<Medians> results(ways.size());
  for (std::size_t w = 0; w < ways.size(); ++w) {
    Prepare(server, dir, ways[w], static_cast<int>(w) + 1);
    if (!Measure(dir, ways[w], static_cast<int>(w) + 1, runs, clis, results[w])) {
      fs::remove_all(dir);
      return 1;
    }
  }
  fs::remove_all(dir);

  for (std::size_t w = 0; w < ways.size(); ++w) {
    const Way& way = ways[w];
    const Medians& m = results[w];
    std::printf("%s, median over %d runs, %d pictures of %zu KB on %d threads: aria2c -j%d %.3f s; ", way.name.c_str(),
                runs, kFiles, kSize / 1024, kThreads, kThreads, m.aria);
    if (way.withXargs) std::printf("xargs -P%d curl %.3f s; ", kThreads, m.curl);
    std::printf("curl -Z %.3f s; page then curl -Z %.3f s", m.curlZ, m.pageThenZ);
    if (way.floorSeconds > 0) std::printf("; link floor %.3f s", way.floorSeconds);
    std::printf("\n");
    for (std::size_t k = 0; k < clis.size(); ++k) {
      std::printf("  %s %.3f s: ratio to aria2c %.2f, ", clis[k].label.c_str(), m.ours[k], m.ours[k] / m.aria);
      if (way.withXargs) std::printf("to xargs curl %.2f, ", m.ours[k] / m.curl);
      std::printf("to curl -Z %.2f, to page then curl -Z %.2f, ", m.ours[k] / m.curlZ, m.ours[k] / m.pageThenZ);
      if (way.floorSeconds > 0) std::printf("to the floor %.2f, ", m.ours[k] / way.floorSeconds);
      std::printf("to %s %.2f; peak memory %ld KB (goal <= 65536)\n", clis[0].label.c_str(), m.ours[k] / m.ours[0],
                  m.peakKB[k]);
    }
  }
  return 0;
}
