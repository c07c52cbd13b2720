#pragma once
#include <cstddef>
#include <string>

#include "net/http_response.h"

namespace velkado {

// Text flags; of 2, 4, 8 and 16 only the first set counts.
constexpr unsigned TEXT_GUNZIP = 1;
constexpr unsigned TEXT_UTF8 = 2;
constexpr unsigned TEXT_EUCKR = 4;
constexpr unsigned TEXT_BIG5 = 8;
constexpr unsigned TEXT_AUTO = 16;

// The reply as wide text: inflated, trimmed by the markers when it came compressed, decoded
// by the chosen code page, entities decoded.
std::u16string GetResponseText(const HttpResponse& response, unsigned textFlags);

// True when the bytes follow the UTF-8 lead/continuation pattern and at least one is 0x80 or above.
bool IsUtf8Text(const char* bytes, std::size_t length);

}  // namespace velkado
