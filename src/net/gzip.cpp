#include "net/gzip.h"

#include <zlib.h>

namespace velkado {

std::string InflateGzip(const char* bytes, std::size_t length, bool* ok, std::size_t outputCap) {
  std::string out;
  if (ok) *ok = false;
  z_stream stream{};
  // 15 + 32: a zlib or a gzip header is recognised automatically.
  if (inflateInit2(&stream, 47) != Z_OK) return out;

  constexpr std::size_t chunk = 8192;
  unsigned char buffer[chunk];
  // zlib counts input in 32-bit units; feed longer input in slices.
  const auto* next = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t left = length;
  int result = Z_OK;
  while (true) {
    if (stream.avail_in == 0 && left > 0) {
      const std::size_t slice = left < (1u << 30) ? left : (1u << 30);
      stream.next_in = const_cast<unsigned char*>(next);
      stream.avail_in = static_cast<uInt>(slice);
      next += slice;
      left -= slice;
    }
    stream.next_out = buffer;
    stream.avail_out = chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = chunk - stream.avail_out;
    if (out.size() + produced > outputCap) {
      out.append(reinterpret_cast<const char*>(buffer), outputCap - out.size());
      result = Z_BUF_ERROR;  // a bomb: keep what fits, report failure
      break;
    }
    out.append(reinterpret_cast<const char*>(buffer), produced);
    if (result != Z_OK) break;
  }
  inflateEnd(&stream);
  if (ok) *ok = result == Z_STREAM_END;
  return out;
}

}  // namespace velkado
