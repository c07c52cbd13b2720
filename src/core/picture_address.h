#pragma once
// A picture's address as the download fetches it: one address, or a first address and the one
// fetched instead when the first gives no picture.
#include <string>

namespace velkado {

inline constexpr char16_t kFallbackSeparator[] = u"\r\n";
std::u16string EntryWithFallback(const std::u16string& first, const std::u16string& fallback);
std::u16string FirstAddress(const std::u16string& entry);
// Empty when the entry has none.
std::u16string FallbackAddress(const std::u16string& entry);

}  // namespace velkado
