/*
 * Packs two addresses into one string and splits it at the first separator; without a separator,
 * the whole entry is the first address.
 */
#include "core/picture_address.h"

namespace velkado {

std::u16string EntryWithFallback(const std::u16string& first, const std::u16string& fallback) {
  return fallback.empty() ? first : first + kFallbackSeparator + fallback;
}

std::u16string FirstAddress(const std::u16string& entry) { return entry.substr(0, entry.find(kFallbackSeparator)); }

std::u16string FallbackAddress(const std::u16string& entry) {
  const std::size_t split = entry.find(kFallbackSeparator);
  // The 2 skips both characters of the separator, CR and LF.
  return split == std::u16string::npos ? std::u16string() : entry.substr(split + 2);
}

}  // namespace velkado
