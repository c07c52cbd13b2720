/*
 * Decides from the two units beside the cut alone.
 */
#include "text/text_cut.h"

namespace velkado {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string CutUnits(std::u16string_view text, std::size_t units, LoneHighSurrogate lone) {
  if (text.size() <= units) return std::u16string(text);
  // The text is longer than `units` here, so text[units] exists. A pair at 1 and 2, cut at 2,
  // leaves one unit.
  if (units > 0 && IsHighSurrogate(text[units - 1]) &&
      (lone == LoneHighSurrogate::kDrop || IsLowSurrogate(text[units])))
    --units;
  return std::u16string(text.substr(0, units));
}

}  // namespace velkado
