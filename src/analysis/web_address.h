#pragma once
// The few parts of a web address the analysis looks at. Addresses are taken as typed or as they
// stand in a page: no percent-decoding, case-sensitive schemes.
#include <string>

namespace velkado {

// True when the text holds "http://" or "https://" anywhere.
bool HasWebScheme(const std::u16string& text);

// "http" or "https" when the address begins with that scheme and "://"; empty otherwise.
std::u16string WebSchemeOf(const std::u16string& address);

// The host of an address that begins with a web scheme, without user, port or path, in lower
// case; empty for any other text.
std::u16string WebHostOf(const std::u16string& address);

}  // namespace velkado
