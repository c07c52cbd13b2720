#pragma once
// The album grid's control: a table with an optional header row, cells that carry an integer that
// moves with them when rows are sorted, cells that draw an image above their text, a plain click
// that adds to the selection, and a header click that sorts by code units and renumbers column 0.
// In the list the first cell of each row carries a check mark that shows whether the row is chosen.
#include <QPixmap>
#include <QTableWidget>
#include <vector>

namespace velkado {
struct GridSearch;
}

namespace velkado::ui {

class AlbumTable : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kCellMargin = 8;

  explicit AlbumTable(QWidget* parent = nullptr);

  // No rows, no columns, no header, no images.
  void DeleteAll();
  // `headerRow`: the first row is a fixed header of the given texts.
  void SetCounts(bool headerRow, int rows, int columns);
  void SetHeaderTexts(const QStringList& texts);
  // List mode: a click selects the whole row and a header click sorts.
  void SetListMode(bool on);
  bool ListMode() const { return listMode_; }

  // The index of the new last row.
  int AppendRow();
  void SetCellText(int row, int column, const QString& text);
  void SetCellData(int row, int column, int value);
  // The cell's data, or -1 for a cell that has none or lies outside the grid.
  int CellData(int row, int column) const;
  // Draws `image` in the cell, above its text.
  void SetCellImage(int row, int column, const QPixmap& image);
  QString ItemText(int row, int column) const;

  void SelectAllCells();
  void ClearCellSelection();
  // Only this row selected, scrolled into view.
  void SelectRow(int row);
  // The first row below `after` with a selected cell, or -1.
  int NextSelectedRow(int after) const;

  // The album search: from the current row (or from the end when none), round the ends once; the
  // row found becomes the current one, framed and scrolled into view, and the selection stays as
  // the person made it. False when no row matches.
  bool SearchRows(const GridSearch& search);

  // The width that columns of cells can fill, as if the vertical scroll bar showed, so that the
  // count of columns does not flip when the bar comes and goes.
  int RoomForColumns() const;

  // The header click: sorts the rows by the texts of `column`, a second click on the same column
  // reverses the order, and column 0 is renumbered "%04d" from 1.
  void SortByColumn(int column);

 signals:
  void Resized();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QTableWidgetItem* Cell(int row, int column);
  // Brings the check marks of the rows in `changed` in line with their selection.
  void MarkChosenRows(const QItemSelection& changed);
  void MarkRow(int row);

  bool listMode_ = false;
  int sortedColumn_ = -1;
  bool sortedDescending_ = false;
};

}  // namespace velkado::ui
