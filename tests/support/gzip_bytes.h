#pragma once
#include <string>
#include <string_view>

namespace velkado::test {

// A real gzip stream of `data` (header, deflate blocks, CRC and length trailer), as a server sends
// it with "Content-Encoding: gzip".
std::string GzipBytes(std::string_view data);

}  // namespace velkado::test
