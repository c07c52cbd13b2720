#include "hostile_server.h"

#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <thread>

#include "bench_support.h"

namespace velkado::bench {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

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
HostilePage GzipPage(std::string name, const std::string& block, std::uint64_t total, std::string extra) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  HostilePage page;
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

HostilePage PlainPage(std::string name, const std::string& block, std::uint64_t total, std::string extra) {
  HostilePage page;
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

// Sends the page the request's path names; an unknown path gets the connection closed.
void Serve(int fd, const std::vector<HostilePage>& pages) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  const HostilePage* page = nullptr;
  for (std::size_t i = 0; i < pages.size() && !page; ++i)
    if (request.rfind("GET " + HostilePagePath(i) + " ", 0) == 0) page = &pages[i];
  if (page && SendAll(fd, page->head) && SendAll(fd, page->prefix)) {
    bool ok = true;
    for (std::uint64_t i = 0; ok && (page->count == 0 || i < page->count); ++i) ok = SendAll(fd, page->repeat);
    if (ok) SendAll(fd, page->suffix);
  }
  ::close(fd);
}

}  // namespace

double HostilePage::WireBytes() const {
  if (count == 0) return -1;
  return static_cast<double>(prefix.size() + repeat.size() * count + suffix.size());
}

std::vector<HostilePage> HostilePages() {
  const std::string html(kMiB, 'x');
  const std::string lt(kMiB, '<');
  const std::string badGbk(kMiB, '\xFF');
  std::vector<HostilePage> pages;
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
  HostilePage headers;  // header lines without end, the body never comes
  headers.name = "header lines without end";
  headers.head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
  headers.repeat = "X-Filler: " + std::string(1000, 'h') + "\r\n";
  pages.push_back(std::move(headers));
  // At the page limit: these are read and decoded in full.
  pages.push_back(GzipPage("8 MiB of \"<\", gzipped (at the limit)", lt, 8 * kMiB, ""));
  pages.push_back(GzipPage("8 MiB of invalid GBK, gzipped (at the limit)", badGbk, 8 * kMiB, "; charset=GBK"));
  return pages;
}

std::string HostilePagePath(std::size_t index) { return "/item.jd.com/" + std::to_string(100 + index) + ".html"; }

std::uint16_t ServeHostilePages(const std::vector<HostilePage>& pages) {
  std::uint16_t port = 0;
  const int listener = ListenOnLoopback(port);
  if (listener < 0) std::abort();
  std::thread([listener, &pages] {
    while (true) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      std::thread(Serve, fd, std::cref(pages)).detach();
    }
  }).detach();
  return port;
}

}  // namespace velkado::bench
