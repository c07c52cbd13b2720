#include "ui/album_grid.h"

#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <algorithm>

#include "core/album_cells.h"
#include "ui/album_table.h"

namespace velkado::ui {
namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// The name (column 1) takes what the others leave.
// The number's column holds the row's check mark too.
constexpr int kListWidths[kListColumns] = {74, 400, 60, 220, 56, 0};
constexpr int kNameColumn = 1;
constexpr int kCountColumn = 2;   // "数量"
constexpr int kRemarkColumn = 3;  // "备注"
constexpr int kStageColumn = 4;   // "状态"
// Soft enough that black text and the selection's colour stay readable on it.
const QColor kFailedRowColour(255, 222, 222);
// A preview cell is the thumbnail plus the margin on both sides; ColumnsFitting divides the room
// by the same width.
constexpr int kPreviewCellWidth = kThumbWidth + 2 * AlbumTable::kCellMargin;

}  // namespace

AlbumGrid::AlbumGrid(AlbumTable& grid, AlbumList& albums)
    : grid_(grid), albums_(albums), previewColumns_(kPreviewColumns) {}

void AlbumGrid::SetupGrid() {
  // Raised before anything else, so that a row asked for under the old number fails the check in
  // AddAlbumRow instead of landing in the new layout.
  ++generation_;
  grid_.setUpdatesEnabled(false);
  grid_.DeleteAll();
  grid_.horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  if (!previewMode_) {
    grid_.SetCounts(true, 0, kListColumns);
    grid_.SetListMode(true);
    grid_.SetHeaderTexts({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("数量"),
                          QStringLiteral("备注"), QStringLiteral("状态"), QString()});
    for (int column = 0; column < kListColumns; ++column) {
      grid_.setColumnWidth(column, kListWidths[column]);
      // A width of 0 marks a column that is kept in the table but not shown, as the last one is.
      grid_.setColumnHidden(column, kListWidths[column] == 0);
    }
    grid_.horizontalHeader()->setStretchLastSection(false);
    grid_.horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    grid_.setIconSize(QSize());
  } else {
    // Stored, not just used: AddAlbumRow places cells by this number, so it has to match the
    // table's column count until FitPreviewColumns changes both.
    previewColumns_ = ColumnsFitting();
    grid_.SetCounts(false, 0, previewColumns_);
    grid_.SetListMode(false);
    for (int column = 0; column < previewColumns_; ++column) {
      grid_.setColumnHidden(column, false);
      grid_.setColumnWidth(column, kPreviewCellWidth);
    }
    grid_.setIconSize(QSize(kThumbWidth, kThumbHeight));
  }
  grid_.resizeRowsToContents();
  grid_.setUpdatesEnabled(true);
}

// A thumbIndex of -1 means that no thumbnail has been made yet. List mode draws no pictures and so
// asks for no cover, and an index outside the list gives an empty address as well.
std::u16string AlbumGrid::CoverNeeded(std::int32_t index) {
  if (index < 0 || index >= AlbumCount(albums_)) return {};
  const AlbumRecord& album = AlbumAt(albums_, index);
  if (!previewMode_ || album.thumbIndex != -1) return {};
  return album.coverUrl;
}

// In list mode an album that fails the filter adds no row, and the rows that do are numbered by
// position: the first one shown is 1 whatever its index. In preview mode the cell's place follows
// from the index alone, so albums may arrive in any order.
void AlbumGrid::AddAlbumRow(std::int32_t index, std::uint64_t generation, const QImage& cover) {
  if (generation != generation_ || index < 0 || index >= AlbumCount(albums_)) return;
  AlbumRecord& album = AlbumAt(albums_, index);
  if (!previewMode_) {
    if (!PassesFilter(album.name, filterText_)) return;
    const int row = grid_.AppendRow();
    auto texts = ListRowTexts(row + 1, album);
    // A note from a download replaces the remark that the record itself gives.
    if (const auto note = notes_.find(index); note != notes_.end()) texts[kRemarkColumn] = note->second;
    for (int column = 0; column < kListColumns; ++column) grid_.SetCellText(row, column, Q(texts[column]));
    ShowRemarkWhole(row);
    // Has to come before ShowRowProgress, which finds the album's progress through this value.
    grid_.SetCellData(row, 0, index);
    if (QTableWidgetItem* count = grid_.item(row, kCountColumn)) {
      count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    ShowRowProgress(row, album);
    if (std::find(keptSelection_.begin(), keptSelection_.end(), index) != keptSelection_.end()) {
      for (int column = 0; column < kListColumns; ++column) {
        if (QTableWidgetItem* cell = grid_.item(row, column)) cell->setSelected(true);
      }
    }
    return;
  }
  const GridCell cell = PreviewCell(index, previewColumns_);
  // Adds rows until the cell's row exists: a cell in row 2 of an empty grid appends three.
  while (grid_.rowCount() <= cell.row) {
    const int row = grid_.AppendRow();
    grid_.setRowHeight(row, kThumbHeight + 10);
  }
  // A thumbnail is stored once per album; the record remembers its place (the first gets 0), so a
  // later set-up reuses it and CoverNeeded stops asking.
  if (album.thumbIndex == -1 && !cover.isNull()) {
    thumbImageList_.push_back(QPixmap::fromImage(cover));
    album.thumbIndex = static_cast<std::int32_t>(thumbImageList_.size() - 1);
  }
  // The range is checked again because the index lives in the record while the pictures live here;
  // one without a picture leaves the cell with its text only.
  if (album.thumbIndex >= 0 && album.thumbIndex < static_cast<std::int32_t>(thumbImageList_.size())) {
    grid_.SetCellImage(cell.row, cell.column, thumbImageList_[album.thumbIndex]);
  }
  grid_.SetCellText(cell.row, cell.column, Q(PreviewCellText(index, album.name)));
  grid_.SetCellData(cell.row, cell.column, index);
  if (std::find(keptSelection_.begin(), keptSelection_.end(), index) != keptSelection_.end()) {
    if (QTableWidgetItem* shown = grid_.item(cell.row, cell.column)) shown->setSelected(true);
  }
}

void AlbumGrid::SetAlbumNote(std::int32_t index, const std::u16string& text) {
  // Kept even in preview mode, where no remark is shown, so that the next list set-up can fill it
  // in.
  notes_[index] = text;
  if (previewMode_) return;
  for (int row = 0; row < grid_.rowCount(); ++row) {
    if (grid_.CellData(row, 0) != index) continue;
    grid_.SetCellText(row, kRemarkColumn, Q(text));
    ShowRemarkWhole(row);
    // After the new text is in place, since a failed row copies its tooltip from the remark cell.
    ShowRowProgress(row, AlbumAt(albums_, index));
    grid_.resizeRowToContents(row);  // the reason wraps, as a failed product's does
  }
}

void AlbumGrid::ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress) {
  if (index < 0 || index >= AlbumCount(albums_)) return;
  progress_[index] = progress;
  if (previewMode_) return;
  const AlbumRecord& album = AlbumAt(albums_, index);
  for (int row = 0; row < grid_.rowCount(); ++row) {
    if (grid_.CellData(row, 0) == index) ShowRowProgress(row, album);
  }
}

AlbumProgress AlbumGrid::ProgressOf(std::int32_t index) const {
  const auto found = progress_.find(index);
  return found == progress_.end() ? AlbumProgress{} : found->second;
}

void AlbumGrid::ShowRowProgress(int row, const AlbumRecord& album) {
  const AlbumProgress progress = ProgressOf(grid_.CellData(row, 0));
  grid_.SetCellText(row, kCountColumn, Q(AlbumCountText(album, progress)));
  grid_.SetCellText(row, kStageColumn, Q(AlbumStageText(album, progress)));
  if (!IsFailedRow(album, progress)) return;
  grid_.resizeRowToContents(row);  // the reason wraps rather than being cut
  // The whole reason, wherever the pointer rests on the row: the remark column shows only its
  // start. A product's row adds the technical words of its failed fetch for whoever helps.
  const QTableWidgetItem* remark = grid_.item(row, kRemarkColumn);
  const QString reason = IsFailedProductRow(album) ? Q(FailedRowTip(album)) : remark ? remark->text() : QString();
  for (int column = 0; column < kListColumns; ++column) {
    QTableWidgetItem* cell = grid_.item(row, column);
    if (!cell) continue;
    cell->setBackground(kFailedRowColour);
    if (!reason.isEmpty()) cell->setToolTip(reason);
  }
}

void AlbumGrid::ShowRemarkWhole(int row) {
  // The column is narrow; a reason is read whole by pointing at it.
  if (QTableWidgetItem* remark = grid_.item(row, kRemarkColumn)) remark->setToolTip(remark->text());
}

int AlbumGrid::ColumnsFitting() const { return PreviewColumnsFitting(grid_.RoomForColumns(), kPreviewCellWidth); }

// Works in three steps: take the cells out, resize the table, put them back by album index. They
// must be out first, because the table deletes the items of columns and rows it drops. Nothing
// happens while the number of columns stays the same, so calling it on every resize is cheap.
void AlbumGrid::FitPreviewColumns() {
  if (!previewMode_) return;
  const int columns = ColumnsFitting();
  if (columns == previewColumns_) return;
  previewColumns_ = columns;
  // Each cell goes to its album's place in the new rows, whole.
  struct Moved {
    QTableWidgetItem* cell;
    int index;
    bool selected;
  };
  std::vector<Moved> cells;
  int last = -1;
  for (int row = 0; row < grid_.rowCount(); ++row) {
    for (int column = 0; column < grid_.columnCount(); ++column) {
      const int index = grid_.CellData(row, column);
      if (index < 0) continue;
      // Read before takeItem, since an item outside the table has no selection state.
      const bool selected = grid_.item(row, column)->isSelected();
      cells.push_back({grid_.takeItem(row, column), index, selected});
      last = std::max(last, index);
    }
  }
  grid_.setUpdatesEnabled(false);
  grid_.clearSelection();
  grid_.setColumnCount(columns);
  // The highest index decides the number of rows; with no album cell at all, last is still -1 and
  // the grid gets none.
  grid_.setRowCount(last < 0 ? 0 : PreviewCell(last, columns).row + 1);
  for (int column = 0; column < columns; ++column) grid_.setColumnWidth(column, kPreviewCellWidth);
  for (int row = 0; row < grid_.rowCount(); ++row) grid_.setRowHeight(row, kThumbHeight + 10);
  for (const Moved& moved : cells) {
    const GridCell place = PreviewCell(moved.index, columns);
    grid_.setItem(place.row, place.column, moved.cell);
    moved.cell->setSelected(moved.selected);
  }
  grid_.resizeRowsToContents();
  grid_.setUpdatesEnabled(true);
}

void AlbumGrid::RefreshGrid() {
  grid_.resizeRowsToContents();
  grid_.viewport()->update();
}

// List mode reads the index from column 0 of each selected row, preview mode from each selected
// cell. Indexes outside the album list are left out, which covers cells that carry none (-1).
std::vector<std::int32_t> AlbumGrid::ChosenAlbums() const {
  std::vector<std::int32_t> chosen;
  const std::int32_t count = AlbumCount(albums_);
  if (!previewMode_) {
    for (int row = grid_.NextSelectedRow(-1); row != -1; row = grid_.NextSelectedRow(row)) {
      const int index = grid_.CellData(row, 0);
      if (index >= 0 && index < count) chosen.push_back(index);
    }
  } else {
    for (int row = 0; row < grid_.rowCount(); ++row) {
      for (int column = 0; column < grid_.columnCount(); ++column) {
        const QTableWidgetItem* cell = grid_.item(row, column);
        const int running = row * grid_.columnCount() + column;
        const int index = grid_.CellData(row, column);
        if (cell && cell->isSelected() && running < count && index >= 0 && index < count) chosen.push_back(index);
      }
    }
  }
  // Each album once, in grid order.
  std::vector<std::int32_t> unique;
  for (std::int32_t index : chosen) {
    if (std::find(unique.begin(), unique.end(), index) == unique.end()) unique.push_back(index);
  }
  return unique;
}

// Works on QImage rather than QPixmap, which is bound to the window thread; AddAlbumRow makes the
// pixmap there.
QImage MakeThumbnail(const QString& file) {
  QImage picture(file);
  if (picture.isNull()) return {};
  return picture.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace velkado::ui
