#include "gzip_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velkado::test {

std::string GzipBytes(std::string_view data) {
  z_stream stream{};
  // Window bits 15 + 16 asks zlib for the gzip wrapper instead of the zlib one.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  constexpr std::size_t kMaxFeed = std::numeric_limits<uInt>::max();
  std::string out;
  char buffer[64 * 1024];
  int result = Z_OK;
  do {
    if (stream.avail_in == 0 && !data.empty()) {
      const std::size_t feed = std::min(data.size(), kMaxFeed);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      stream.avail_in = static_cast<uInt>(feed);
      data.remove_prefix(feed);
    }
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = deflate(&stream, data.empty() ? Z_FINISH : Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  } while (result == Z_OK || result == Z_BUF_ERROR);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace velkado::test
