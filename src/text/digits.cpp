/*
 * Compares single code units, so full-width digits fail like any letter.
 */
#include "text/digits.h"

namespace velkado {

bool IsAllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace velkado
