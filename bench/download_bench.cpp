// A product whose gallery lists 300 pictures of 150 KB on a loopback server: velkado-cli with 15
// threads against aria2c -j15 and xargs -P15 curl fetching the same files, in the same run, and
// against curl -Z (one curl process, 15 at a time), which has no process start per file.
// Prints the median wall times, the ratios and velkado-cli's peak memory.
// Usage: download_bench [RUNS]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "core/settings_store.h"
#include "core/site_index.h"
#include "support/loopback_server.h"
#include "text/code_page.h"

namespace fs = std::filesystem;
using namespace velkado;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::size_t CountFiles(const fs::path& dir, std::size_t size) {
  std::size_t count = 0;
  if (!fs::exists(dir)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    count += entry.is_regular_file() && entry.file_size() == size ? 1 : 0;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return bench::PeakOf(argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int files = 300;
  constexpr std::size_t size = 150 * 1024;
  constexpr int threads = 15;
  ::setenv("no_proxy", "127.0.0.1", 1);  // every client here talks to the loopback server directly

  test::LoopbackServer server;
  std::string body(size, '\0');
  body[0] = '\xFF';
  body[1] = '\xD8';
  for (std::size_t i = 2; i < size; ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);

  const fs::path dir = fs::temp_directory_path() / ("velkado_download_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "work");
  std::string page = "<html><div id=\"product-intro\"><h1>bench</h1><div class=\"spec-items\"><ul>";
  std::ofstream list(dir / "aria2_list.txt"), curlArgs(dir / "curl_args.txt"), curlConfig(dir / "curl_parallel.txt");
  for (int i = 0; i < files; ++i) {
    const std::string name = "p" + std::to_string(i) + ".jpg";
    server.Route("/n0/jfs/" + name, test::HttpReply(200, "OK", body, "Content-Type: image/jpeg\r\n"));
    page += "<li><img src=\"" + server.Url("/n5/jfs/" + name) + "\"></li>";
    list << server.Url("/n0/jfs/" + name) << "\n";
    curlArgs << (dir / "curl" / name).string() << " " << server.Url("/n0/jfs/" + name) << "\n";
    curlConfig << "url = \"" << server.Url("/n0/jfs/" + name) << "\"\noutput = \"" << (dir / "curlz" / name).string()
               << "\"\n";
  }
  page += "</ul></div></html>";
  list.close();
  curlArgs.close();
  curlConfig.close();
  server.Route("/item.jd.com/1.html", test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n"));

  // soft.dat as the window would leave it, with 15 threads.
  {
    SettingsStore settings;
    settings.LoadSettings(FromUtf8((dir / "work").string() + "/"));
    settings.Change([](ST_SOFTSETTING& s) { s.downParams[SITE_JD].threadCount = threads; });
    settings.SaveSettings();
  }

  const std::string self = fs::canonical("/proc/self/exe").string();
  std::vector<double> ours, aria, curl, curlZ;
  long ourPeak = 0;
  for (int r = 0; r < runs; ++r) {
    for (const char* sub : {"ours", "aria2", "curl", "curlz"}) {
      fs::remove_all(dir / sub);
      fs::create_directories(dir / sub);
    }
    const auto a = bench::RunCommand({"sh", "-c",
                                      "cd " + Quoted(dir / "work") + " && exec " + Quoted(self) + " --peak-of " +
                                          Quoted(dir / "peak.txt") + " " + Quoted(VELKADO_CLI_PATH) + " " +
                                          server.Url("/item.jd.com/1.html") + " " + Quoted(dir / "ours")});
    long peakKB = 0;
    std::ifstream(dir / "peak.txt") >> peakKB;
    const auto b = bench::RunCommand({"aria2c", "-q", "-j" + std::to_string(threads), "-x1", "--file-allocation=none",
                                      "--allow-overwrite=true", "--auto-file-renaming=false", "-d",
                                      (dir / "aria2").string(), "-i", (dir / "aria2_list.txt").string()});
    const auto c = bench::RunCommand(
        {"sh", "-c", "xargs -P" + std::to_string(threads) + " -n2 curl -s -o < " + Quoted(dir / "curl_args.txt")});
    const auto z = bench::RunCommand(
        {"curl", "-s", "-Z", "--parallel-max", std::to_string(threads), "-K", (dir / "curl_parallel.txt").string()});
    if (a.status != 0 || b.status != 0 || c.status != 0 || z.status != 0) {
      std::fprintf(stderr, "a run failed (velkado-cli %d, aria2c %d, curl %d, curl -Z %d)\n", a.status, b.status,
                   c.status, z.status);
      return 1;
    }
    const std::size_t got[] = {CountFiles(dir / "ours", size), CountFiles(dir / "aria2", size),
                               CountFiles(dir / "curl", size), CountFiles(dir / "curlz", size)};
    if (got[0] != files || got[1] != files || got[2] != files || got[3] != files) {
      std::fprintf(stderr, "missing files (velkado-cli %zu, aria2c %zu, curl %zu, curl -Z %zu of %d)\n", got[0], got[1],
                   got[2], got[3], files);
      return 1;
    }
    ours.push_back(a.seconds);
    aria.push_back(b.seconds);
    curl.push_back(c.seconds);
    curlZ.push_back(z.seconds);
    ourPeak = std::max(ourPeak, peakKB);
    std::printf(
        "run %d: velkado-cli %.3f s, aria2c %.3f s, xargs curl %.3f s, curl -Z %.3f s, velkado-cli peak %ld KB\n",
        r + 1, a.seconds, b.seconds, c.seconds, z.seconds, peakKB);
  }
  fs::remove_all(dir);
  const double o = bench::Median(ours), a = bench::Median(aria), c = bench::Median(curl), z = bench::Median(curlZ);
  std::printf(
      "median over %d runs, %d pictures of %zu KB on %d threads: velkado-cli %.3f s; aria2c -j%d %.3f s "
      "(ratio %.2f, goal <= 1.3); xargs -P%d curl %.3f s (ratio %.2f); curl -Z %.3f s (ratio %.2f); "
      "velkado-cli peak memory %ld KB (goal <= 65536)\n",
      runs, files, size / 1024, threads, o, threads, a, o / a, threads, c, o / c, z, o / z, ourPeak);
  return 0;
}
