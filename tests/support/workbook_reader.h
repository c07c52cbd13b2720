#pragma once
// Reads an .xlsx back as a spreadsheet program would find it: the zip's parts, each sheet's cells
// by reference ("B2"), its links, its frozen rows, its filter and the pictures drawn on it.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velkado::test {

struct SheetContent {
  std::string name;
  std::map<std::string, std::string> cells;  // "A1" → the text or number as written
  // "M2" → the link's target, with "/" and without escapes; a HYPERLINK formula's too
  std::map<std::string, std::string> links;
  std::string frozenTopLeft;                 // the pane's top left cell ("A2"), empty when none
  std::string filter;                        // the autofilter's range ("A1:N4"), empty when none
  std::vector<std::string> pictureCells;     // the top left cell of each picture drawn on it
  // The bottom right cell of each picture, in the same order: a spreadsheet program stretches a
  // picture anchored by two cells over every row between them. The top left cell for a picture
  // anchored by one cell.
  std::vector<std::string> pictureEndCells;
  std::map<std::string, double> columnWidths;  // "A" → width, for columns given one
  std::map<std::size_t, double> rowHeights;    // row number (from 1) → height in points, for rows given one
  double defaultRowHeight = 15;                // the height of every other row
  std::string printOrientation;               // "landscape", "portrait" or empty (the program's choice)
  int printPagesWide = -1;                    // pages the printout fits in across; -1: not fitted
  std::string printTitles;                    // the rows printed on every page ("商品!$1:$1"), empty when none
  std::size_t RowCount() const;               // the highest row with a cell
  std::string At(const std::string& ref) const;
};

struct Workbook {
  std::vector<SheetContent> sheets;  // in the workbook's order
  std::size_t mediaFiles = 0;        // pictures stored (the same bytes are stored once)
  const SheetContent* Sheet(const std::string& name) const;
};

// The parts of a zip by name; none when it is not one.
std::optional<std::map<std::string, std::string>> ReadZip(const std::string& path);

// None when the file is no workbook.
std::optional<Workbook> ReadWorkbook(const std::string& path);

// Column letters of a 0-based column ("A", "N").
std::string ColumnName(std::size_t column);

}  // namespace velkado::test
