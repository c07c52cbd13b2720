#pragma once
// The album search of the list grid: which row "下一个" and "上一个" find. Rows are counted from 0,
// the first album row; the header is not a row here.
#include <functional>
#include <string>

namespace velkado {

// The text of the cell at (row, column) of the grid being searched.
using CellTextReader = std::function<std::u16string(int row, int column)>;

struct GridSearch {
  std::u16string keyword;  // not empty
  bool downwards = true;   // "下一个"; false for "上一个"
  bool ignoreCase = true;  // "区分大小写" not checked
  bool wholeText = false;  // "全字匹配": the whole cell text must equal the keyword
};

// Text lower-cased letter by letter (Latin, Greek, Cyrillic, full-width and the rest of Unicode's
// single letters); code units outside the basic plane stay.
std::u16string LowerText(const std::u16string& text);

// Whether one cell's text matches the search.
bool CellMatches(const std::u16string& cellText, const GridSearch& search);

// The row found from `startRow`, the current row (rowCount when none): the rows after it
// downwards, or before it upwards, each with its columns from left to right; when none matches,
// a second pass over the whole grid from the top (downwards) or from the bottom (upwards).
// -1 when no row matches.
int FindGridRow(int rowCount, int columnCount, const CellTextReader& cellText, int startRow, const GridSearch& search);

}  // namespace velkado
