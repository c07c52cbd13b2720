// 200 files of 200 KB from a loopback server on 15 threads: our FetchUrl against the curl command
// line in the same run. Prints the median wall times, their ratio and our peak memory.
// Usage: fetch_bench [RUNS]
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "support/loopback_server.h"

namespace fs = std::filesystem;
using namespace velkado;

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return bench::PeakOf(argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  constexpr int files = 200;
  constexpr std::size_t size = 200 * 1024;
  constexpr int threads = 15;

  test::LoopbackServer server;
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
  const fs::path dir = fs::temp_directory_path() / ("velkado_fetch_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream ours(dir / "urls.txt"), theirs(dir / "curl_args.txt"), config(dir / "curl_parallel.txt");
  for (int i = 0; i < files; ++i) {
    const std::string path = "/pic/" + std::to_string(i) + ".jpg";
    server.Route(path, test::HttpReply(200, "OK", body, "Content-Type: image/jpeg\r\n"));
    ours << server.Url(path) << "\n";
    theirs << (dir / "curl" / (std::to_string(i) + ".jpg")).string() << " " << server.Url(path) << "\n";
    config << "url = \"" << server.Url(path) << "\"\noutput = \"" << (dir / "curlz" / (std::to_string(i) + ".jpg")).string()
           << "\"\n";
  }
  ours.close();
  theirs.close();
  config.close();

  const std::string selfExe = fs::canonical("/proc/self/exe").string();
  const std::string self = fs::canonical("/proc/self/exe").parent_path().string();
  std::vector<double> ourTimes, curlTimes, parallelTimes;
  long ourPeak = 0;
  for (int r = 0; r < runs; ++r) {
    fs::remove_all(dir / "ours");
    fs::remove_all(dir / "curl");
    fs::create_directories(dir / "ours");
    fs::create_directories(dir / "curl");
    fs::remove_all(dir / "curlz");
    fs::create_directories(dir / "curlz");
    const auto a = bench::RunCommand({selfExe, "--peak-of", (dir / "peak.txt").string(), self + "/fetch_client",
                                      (dir / "urls.txt").string(), (dir / "ours").string(), std::to_string(threads)});
    long peakKB = 0;
    std::ifstream(dir / "peak.txt") >> peakKB;
    const auto b = bench::RunCommand({"sh", "-c",
                                      "xargs -P" + std::to_string(threads) + " -n2 curl -s -o < " +
                                          (dir / "curl_args.txt").string()});
    // One curl process fetching 15 at a time: the same work without 200 process starts.
    const auto c = bench::RunCommand({"curl", "-s", "-Z", "--parallel-max", std::to_string(threads), "-K",
                                      (dir / "curl_parallel.txt").string()});
    if (a.status != 0 || b.status != 0 || c.status != 0) {
      std::fprintf(stderr, "a run failed (ours %d, curl %d, curl -Z %d)\n", a.status, b.status, c.status);
      return 1;
    }
    ourTimes.push_back(a.seconds);
    curlTimes.push_back(b.seconds);
    parallelTimes.push_back(c.seconds);
    ourPeak = std::max(ourPeak, peakKB);
    std::printf("run %d: FetchUrl %.3f s, xargs curl %.3f s, curl -Z %.3f s\n", r + 1, a.seconds, b.seconds, c.seconds);
  }
  for (int i = 0; i < files; ++i) {
    if (fs::file_size(dir / "ours" / (std::to_string(i) + ".jpg")) != size) {
      std::fprintf(stderr, "file %d has the wrong size\n", i);
      return 1;
    }
  }
  fs::remove_all(dir);
  const double ours_s = bench::Median(ourTimes), curl_s = bench::Median(curlTimes),
               parallel_s = bench::Median(parallelTimes);
  std::printf("median over %d runs: FetchUrl %.3f s; xargs -P%d curl %.3f s (ratio %.2f, goal <= 1.2); "
              "curl -Z %.3f s (ratio %.2f); FetchUrl peak memory %ld KB\n",
              runs, ours_s, threads, curl_s, ours_s / curl_s, parallel_s, ours_s / parallel_s, ourPeak);
  return 0;
}
