#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velkado {

// Replies are outside input: inflation stops here, whatever the stream says.
constexpr std::size_t INFLATE_OUTPUT_CAP = std::size_t{256} << 20;

// Inflates a gzip or zlib stream as its bytes arrive, handing out each piece of output as it is
// made, so a reply can be measured or searched without holding its inflated text.
class GzipInflater {
public:
  // Gets each piece of output; returning false stops the inflation.
  using Sink = std::function<bool(const char* piece, std::size_t length)>;

  GzipInflater();
  ~GzipInflater();
  GzipInflater(const GzipInflater&) = delete;
  GzipInflater& operator=(const GzipInflater&) = delete;

  // Inflates the next input bytes. False once the stream has ended, broke or was stopped: later
  // input is ignored.
  bool Feed(const char* bytes, std::size_t length, const Sink& sink);

  bool Ended() const { return state_ == State::Ended; }  // the stream ended properly
  std::uint64_t Produced() const { return produced_; }   // output bytes made so far

private:
  enum class State { Open, Ended, Broken, Stopped };
  struct Stream;
  std::unique_ptr<Stream> stream_;
  State state_ = State::Open;
  std::uint64_t produced_ = 0;
};

// Inflates a gzip or zlib stream. Returns what was produced; `ok` (when given) tells whether the
// stream ended properly. A truncated or corrupt stream, or one past `outputCap`, gives its decoded part.
std::string InflateGzip(const char* bytes, std::size_t length, bool* ok = nullptr,
                        std::size_t outputCap = INFLATE_OUTPUT_CAP);

}  // namespace velkado
