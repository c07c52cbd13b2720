// Hostile product pages on loopback, each read by velkado-cli in a fresh process: a gzip bomb of
// 8 GiB, a body without end, a 1 GB plain page, 100 MB of "<" and 100 MB of bytes that are no GBK
// (each sent gzipped and plain), and pages of "<" and of invalid GBK just at the page limit, which
// are read and decoded in full. Prints, per page, velkado-cli's wall time, peak memory and exit
// code; the goal is exit 1 within 3 s and under 64 MB.
// Usage: hostile_pages [VELKADO_CLI] [RUNS] [ONLY]   (the default program is the one built with this;
// ONLY: run the pages whose name holds this text)
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// What one page sends after its head: `prefix`, then `repeat` `count` times (0: forever), then `suffix`.
struct Page {
  std::string name;
  std::string head;
  std::string prefix, repeat, suffix;
  std::uint64_t count = 0;
};

std::string Head(std::string extra, std::uint64_t length, bool withLength) {
  std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/html" + extra;
  if (withLength) head += "Content-Length: " + std::to_string(length) + "\r\n";
  return head + "\r\n";
}

std::string Deflate(z_stream& z, const std::string& in, int flush) {
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, flush);
  out.resize(out.size() - z.avail_out);
  return out;
}

// `total` bytes of `block` repeated, as one gzip stream. After a full flush deflate starts afresh,
// so every block after the first compresses to the same bytes: the stream is sent as a repeat.
Page GzipPage(std::string name, const std::string& block, std::uint64_t total, std::string extra) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  Page page;
  page.name = std::move(name);
  page.prefix = Deflate(z, block, Z_FULL_FLUSH);
  page.repeat = Deflate(z, block, Z_FULL_FLUSH);
  page.suffix = Deflate(z, "", Z_FINISH);
  deflateEnd(&z);
  page.count = total == 0 ? 0 : total / block.size() - 1;
  // The trailer zlib wrote covers two blocks; the stream holds them all.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
  const uLong one = crc;
  for (std::uint64_t i = 1; i < total / block.size(); ++i) crc = crc32_combine(crc, one, static_cast<z_off_t>(block.size()));
  char* trailer = page.suffix.data() + page.suffix.size() - 8;
  for (int i = 0; i < 4; ++i) trailer[i] = static_cast<char>(crc >> (8 * i));
  for (int i = 0; i < 4; ++i) trailer[4 + i] = static_cast<char>(total >> (8 * i));
  const std::uint64_t length = page.prefix.size() + page.repeat.size() * page.count + page.suffix.size();
  page.head = Head(extra + "\r\nContent-Encoding: gzip\r\n", length, true);
  return page;
}

Page PlainPage(std::string name, const std::string& block, std::uint64_t total, std::string extra) {
  Page page;
  page.name = std::move(name);
  page.repeat = block;
  page.count = total / block.size();
  page.head = Head(extra + "\r\n", total, total != 0);
  return page;
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void Serve(int fd, const Page& page) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  if (SendAll(fd, page.head) && SendAll(fd, page.prefix)) {
    bool ok = true;
    for (std::uint64_t i = 0; ok && (page.count == 0 || i < page.count); ++i) ok = SendAll(fd, page.repeat);
    if (ok) SendAll(fd, page.suffix);
  }
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return velkado::bench::PeakOf(argv);
  const std::string cli = argc > 1 ? argv[1] : VELKADO_CLI_PATH;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
  const std::string only = argc > 3 ? argv[3] : "";

  const std::string html(kMiB, 'x');
  const std::string lt(kMiB, '<');
  const std::string badGbk(kMiB, '\xFF');
  std::vector<Page> pages;
  // Large blocks keep the flushes few, so the bomb stays under 8 MB on the wire.
  const std::string zeros(128 * kMiB, '\0');
  pages.push_back(GzipPage("gzip bomb, 8 GiB of zeros", zeros, std::uint64_t{8} << 30, ""));
  pages.push_back(GzipPage("endless gzip stream of zeros", zeros, 0, ""));
  pages.push_back(PlainPage("endless body, no length", "<p>" + html, 0, ""));
  pages.push_back(PlainPage("1 GB plain page", html, std::uint64_t{1} << 30, ""));
  pages.push_back(GzipPage("100 MB of \"<\", gzipped", lt, 100 * kMiB, ""));
  pages.push_back(PlainPage("100 MB of \"<\", plain", lt, 100 * kMiB, ""));
  pages.push_back(GzipPage("100 MB of invalid GBK, gzipped", badGbk, 100 * kMiB, "; charset=GBK"));
  pages.push_back(PlainPage("100 MB of invalid GBK, plain", badGbk, 100 * kMiB, "; charset=GBK"));
  // At the page limit: these are read and decoded in full.
  pages.push_back(GzipPage("8 MiB of \"<\", gzipped (at the limit)", lt, 8 * kMiB, ""));
  pages.push_back(GzipPage("8 MiB of invalid GBK, gzipped (at the limit)", badGbk, 8 * kMiB, "; charset=GBK"));

  std::uint16_t port = 0;
  const int listener = velkado::bench::ListenOnLoopback(port);
  std::atomic<std::size_t> current{0};
  std::thread([&] {
    while (true) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      std::thread(Serve, fd, std::cref(pages[current.load()])).detach();
    }
  }).detach();

  const fs::path dir = fs::temp_directory_path() / ("velkado_hostile_" + std::to_string(getpid()));
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "save");
  for (const char* v : {"VELKADO_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    ::setenv(v, (dir / "home").c_str(), 1);
  ::setenv("no_proxy", "127.0.0.1", 1);
  const std::string self = fs::canonical("/proc/self/exe").string();

  std::printf("| page | wire bytes | time (s) | peak memory (MB) | exit |\n|---|---|---|---|---|\n");
  for (std::size_t p = 0; p < pages.size(); ++p) {
    current = p;
    const Page& page = pages[p];
    if (page.name.find(only) == std::string::npos) continue;
    std::vector<double> times, peaks;
    int status = 0;
    for (int r = 0; r < runs; ++r) {
      const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/item.jd.com/10" + std::to_string(p) + ".html";
      const auto result = velkado::bench::RunCommand(
          {self, "--peak-of", (dir / "peak.txt").string(), cli, url, (dir / "save").string()});
      long peakKB = 0;
      std::ifstream(dir / "peak.txt") >> peakKB;
      times.push_back(result.seconds);
      peaks.push_back(static_cast<double>(peakKB) / 1024);
      status = result.status;
    }
    const double wire = page.count == 0
                            ? -1
                            : static_cast<double>(page.prefix.size() + page.repeat.size() * page.count + page.suffix.size());
    std::printf("| %s | %s | %.2f | %.1f | %d |\n", page.name.c_str(),
                wire < 0 ? "endless" : (std::to_string(static_cast<long long>(wire))).c_str(),
                velkado::bench::Median(times), velkado::bench::Median(peaks), status);
    std::fflush(stdout);
  }
  fs::remove_all(dir);
  return 0;
}
