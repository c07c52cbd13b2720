#pragma once
// Turns fuzz input into texts: one text per line, UTF-8, or raw UTF-16LE when the line starts
// with byte 0x01 (so lone surrogates and any code unit can appear too).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace velkado::fuzz {

inline std::vector<std::u16string> TextFields(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> fields;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line[0] == '\x01') {
      std::u16string wide;
      for (std::size_t i = 1; i + 1 < line.size(); i += 2)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(line[i]) |
                                             (static_cast<unsigned char>(line[i + 1]) << 8)));
      fields.push_back(std::move(wide));
    } else {
      fields.push_back(FromUtf8(line));
    }
    start = end + 1;
  }
  return fields;
}

// Stops the run with a message: a broken property, reported by libFuzzer as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace velkado::fuzz
