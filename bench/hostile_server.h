#pragma once
// Hostile product pages served on loopback: a gzip bomb of 8 GiB, a body without end, a 1 GB plain
// page, 100 MB of "<" and 100 MB of bytes that are no GBK (each sent gzipped and plain), header
// lines without end, and pages of "<" and of invalid GBK just at the page limit, which a reader
// takes and decodes in full.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velkado::bench {

// What one page sends after its head: `prefix`, then `repeat` `count` times (0: forever), then `suffix`.
struct HostilePage {
  std::string name;
  std::string head;
  std::string prefix, repeat, suffix;
  std::uint64_t count = 0;
  // Bytes on the wire after the head; -1 for a body without end.
  double WireBytes() const;
};

std::vector<HostilePage> HostilePages();

// The path that serves page `index` of the list.
std::string HostilePagePath(std::size_t index);

// Serves `pages` on a loopback port, each connection on a thread of its own, until the process
// ends. Returns the port.
std::uint16_t ServeHostilePages(const std::vector<HostilePage>& pages);

}  // namespace velkado::bench
