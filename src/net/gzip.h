#pragma once
#include <cstddef>
#include <string>

namespace velkado {

// Replies are outside input: inflation stops here, whatever the stream says.
constexpr std::size_t INFLATE_OUTPUT_CAP = std::size_t{256} << 20;

// Inflates a gzip or zlib stream. Returns what was produced; `ok` (when given) tells whether the
// stream ended properly. A truncated or corrupt stream, or one past `outputCap`, gives its decoded part.
std::string InflateGzip(const char* bytes, std::size_t length, bool* ok = nullptr,
                        std::size_t outputCap = INFLATE_OUTPUT_CAP);

}  // namespace velkado
