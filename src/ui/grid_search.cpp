#include "ui/grid_search.h"

#include <locale.h>
#include <wctype.h>

namespace velkado {
namespace {

// glibc's built-in C.UTF-8 knows the case of every Unicode letter; the plain C locale knows A-Z only.
locale_t UnicodeCaseLocale() {
  static const locale_t locale = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return made != locale_t(nullptr) ? made : newlocale(LC_CTYPE_MASK, "C", locale_t(nullptr));
  }();
  return locale;
}

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Rows from `first` towards `last` (inclusive) in the search's direction; -1 when none matches.
int FindInRows(int first, int last, int columnCount, const CellTextReader& cellText, const GridSearch& search) {
  const int step = search.downwards ? 1 : -1;
  for (int row = first; search.downwards ? row <= last : row >= last; row += step) {
    for (int column = 0; column < columnCount; ++column) {
      if (CellMatches(cellText(row, column), search)) return row;
    }
  }
  return -1;
}

}  // namespace

std::u16string LowerText(const std::u16string& text) {
  std::u16string lower = text;
  const locale_t locale = UnicodeCaseLocale();
  for (char16_t& unit : lower) {
    if (IsSurrogate(unit)) continue;
    const wint_t mapped = towlower_l(static_cast<wint_t>(unit), locale);
    // A letter whose lower case lies outside the basic plane keeps its form.
    if (mapped <= 0xFFFF && !IsSurrogate(static_cast<char16_t>(mapped))) unit = static_cast<char16_t>(mapped);
  }
  return lower;
}

bool CellMatches(const std::u16string& cellText, const GridSearch& search) {
  const std::u16string text = search.ignoreCase ? LowerText(cellText) : cellText;
  const std::u16string keyword = search.ignoreCase ? LowerText(search.keyword) : search.keyword;
  return search.wholeText ? text == keyword : text.find(keyword) != std::u16string::npos;
}

int FindGridRow(int rowCount, int columnCount, const CellTextReader& cellText, int startRow, const GridSearch& search) {
  if (rowCount <= 0 || search.keyword.empty()) return -1;
  const int lastRow = rowCount - 1;
  const int found = search.downwards ? FindInRows(startRow + 1, lastRow, columnCount, cellText, search)
                                     : FindInRows(startRow - 1, 0, columnCount, cellText, search);
  if (found != -1) return found;
  // Round the end once: the start row itself counts again, so a single match is found again.
  return search.downwards ? FindInRows(0, lastRow, columnCount, cellText, search)
                          : FindInRows(lastRow, 0, columnCount, cellText, search);
}

}  // namespace velkado
