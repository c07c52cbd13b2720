#include "net/gzip.h"

#include <zlib.h>

namespace velkado {

struct GzipInflater::Stream {
  z_stream z{};
  bool ready = false;
};

GzipInflater::GzipInflater() : stream_(std::make_unique<Stream>()) {
  // 15 + 32: a zlib or a gzip header is recognised automatically.
  stream_->ready = inflateInit2(&stream_->z, 47) == Z_OK;
  if (!stream_->ready) state_ = State::Broken;
}

GzipInflater::~GzipInflater() {
  if (stream_->ready) inflateEnd(&stream_->z);
}

bool GzipInflater::Feed(const char* bytes, std::size_t length, const Sink& sink) {
  if (state_ != State::Open) return false;
  z_stream& z = stream_->z;
  constexpr std::size_t chunk = 8192;
  unsigned char buffer[chunk];
  // zlib counts input in 32-bit units; feed longer input in slices.
  const auto* next = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t left = length;
  bool full = false;  // the last call filled the buffer: zlib may hold more output
  while (true) {
    if (z.avail_in == 0 && !full) {
      if (left == 0) return true;  // all taken; the stream goes on with the next input
      const std::size_t slice = left < (1u << 30) ? left : (1u << 30);
      z.next_in = const_cast<unsigned char*>(next);
      z.avail_in = static_cast<uInt>(slice);
      next += slice;
      left -= slice;
    }
    z.next_out = buffer;
    z.avail_out = chunk;
    const int result = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = chunk - z.avail_out;
    full = produced == chunk;
    produced_ += produced;
    if (produced > 0 && !sink(reinterpret_cast<const char*>(buffer), produced)) {
      state_ = State::Stopped;
    } else if (result == Z_STREAM_END) {
      state_ = State::Ended;
    } else if (result == Z_BUF_ERROR && z.avail_in == 0) {
      full = false;  // needs more input than this call had
    } else if (result != Z_OK) {
      state_ = State::Broken;
    }
    if (state_ != State::Open) {
      z.avail_in = 0;  // the input is the caller's: no pointer into it stays behind
      return false;
    }
  }
}

std::string InflateGzip(const char* bytes, std::size_t length, bool* ok, std::size_t outputCap) {
  std::string out;
  GzipInflater inflater;
  bool overCap = false;
  inflater.Feed(bytes, length, [&](const char* piece, std::size_t n) {
    if (out.size() + n > outputCap) {  // a bomb: keep what fits, report failure
      out.append(piece, outputCap - out.size());
      overCap = true;
      return false;
    }
    out.append(piece, n);
    return true;
  });
  if (ok) *ok = inflater.Ended() && !overCap;
  return out;
}

}  // namespace velkado
