// Hostile product pages on loopback (see hostile_server.h), each read by velkado-cli in a fresh
// process. Prints, per page, velkado-cli's wall time, peak memory and exit code; the goal is exit 1
// within 3 s and under 64 MB.
// Usage: hostile_pages [VELKADO_CLI] [RUNS] [ONLY]   (the default program is the one built with this;
// ONLY: run the pages whose name holds this text)
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hostile_server.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return velkado::bench::PeakOf(argv);
  const std::string cli = argc > 1 ? argv[1] : VELKADO_CLI_PATH;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const std::string only = argc > 3 ? argv[3] : "";

  const std::vector<velkado::bench::HostilePage> pages = velkado::bench::HostilePages();
  const std::uint16_t port = velkado::bench::ServeHostilePages(pages);

  const fs::path dir = fs::temp_directory_path() / ("velkado_hostile_" + std::to_string(getpid()));
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "save");
  for (const char* v : {"VELKADO_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    ::setenv(v, (dir / "home").c_str(), 1);
  ::setenv("no_proxy", "127.0.0.1", 1);
  const std::string self = fs::canonical("/proc/self/exe").string();

  std::printf("| page | wire bytes | time (s) | peak memory (MB) | exit |\n|---|---|---|---|---|\n");
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const velkado::bench::HostilePage& page = pages[p];
    if (page.name.find(only) == std::string::npos) continue;
    std::vector<double> times, peaks;
    int status = 0;
    for (int r = 0; r < runs; ++r) {
      const std::string url = "http://127.0.0.1:" + std::to_string(port) + velkado::bench::HostilePagePath(p);
      const auto result = velkado::bench::RunCommand(
          {self, "--peak-of", (dir / "peak.txt").string(), cli, url, (dir / "save").string()});
      long peakKB = 0;
      std::ifstream(dir / "peak.txt") >> peakKB;
      times.push_back(result.seconds);
      peaks.push_back(static_cast<double>(peakKB) / 1024);
      status = result.status;
    }
    const double wire = page.WireBytes();
    std::printf("| %s | %s | %.2f | %.1f | %d |\n", page.name.c_str(),
                wire < 0 ? "endless" : (std::to_string(static_cast<long long>(wire))).c_str(),
                velkado::bench::Median(times), velkado::bench::Median(peaks), status);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  return 0;
}
