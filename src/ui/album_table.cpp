#include "ui/album_table.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "core/album_cells.h"
#include "ui/grid_search.h"

namespace velkado::ui {
namespace {

// Holds the cell's integer apart from its text, so changing the text leaves the integer alone.
constexpr int kDataRole = Qt::UserRole;

// Cells keep a margin left and right; a cell with an image draws it on top and its text below.
class CellDelegate : public QStyledItemDelegate {
 public:
  // The style already keeps a few pixels of its own around a cell's text.
  static constexpr int kExtraMargin = AlbumTable::kCellMargin - 4;

  using QStyledItemDelegate::QStyledItemDelegate;

  // Only cells with a picture are changed; list cells keep the style's usual layout.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->features & QStyleOptionViewItem::HasDecoration) {
      option->decorationPosition = QStyleOptionViewItem::Top;
      option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
      option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
      option->decorationSize = QSize(velkado::kThumbWidth, velkado::kThumbHeight);
      option->features |= QStyleOptionViewItem::WrapText;
    }
  }

  // Backgrounds fill the full rectangle while the content is drawn in a narrower one, which is how
  // the margins take the colour too.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem inner = option;
    inner.rect = option.rect.adjusted(kExtraMargin, 0, -kExtraMargin, 0);
    const QVariant own = index.data(Qt::BackgroundRole);
    if (own.canConvert<QBrush>() && own.value<QBrush>().style() != Qt::NoBrush) {
      // A cell with a colour of its own (a failed row) keeps it when selected, under a light
      // tint of the selection colour, so that selecting every row hides no failure.
      painter->fillRect(option.rect, own.value<QBrush>());
      // Without this the base class would paint the full highlight over the cell's own colour; the
      // tint further down shows the selection instead.
      inner.state &= ~QStyle::State_Selected;
      QStyledItemDelegate::paint(painter, inner, index);
      if (option.state & QStyle::State_Selected) {
        QColor tint = option.palette.color(QPalette::Highlight);
        // 60 of 255 is roughly a quarter, light enough for the text drawn before it to show
        // through.
        tint.setAlpha(60);
        painter->fillRect(option.rect, tint);
      }
      return;
    }
    // The selection colour fills the whole cell, margins included.
    if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
    QStyledItemDelegate::paint(painter, inner, index);
  }

  // Adds back the width that paint takes away on both sides, so a column or row fitted to its
  // contents has room for the margins.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kExtraMargin, 0);
  }
};

}  // namespace

AlbumTable::AlbumTable(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new CellDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(true);
  verticalHeader()->hide();
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Selected cells: black text on a pale blue-green, in and out of focus alike.
  QPalette colours = palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    colours.setColor(group, QPalette::Highlight, QColor(199, 227, 227));
    colours.setColor(group, QPalette::HighlightedText, Qt::black);
    colours.setColor(group, QPalette::Base, Qt::white);
    colours.setColor(group, QPalette::Text, Qt::black);
  }
  setPalette(colours);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (listMode_ && column >= 1) SortByColumn(column);
  });
  // A plain click acts as a control-click: what is selected stays so.
  setSelectionMode(QAbstractItemView::MultiSelection);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            MarkChosenRows(selected);
            MarkChosenRows(deselected);
          });
}

void AlbumTable::MarkChosenRows(const QItemSelection& changed) {
  if (!listMode_) return;
  for (const QItemSelectionRange& range : changed) {
    for (int row = range.top(); row <= range.bottom(); ++row) MarkRow(row);
  }
}

void AlbumTable::MarkRow(int row) {
  // Shown, not clicked on its own: a click anywhere on the row chooses it or lets it go.
  QTableWidgetItem* cell = item(row, 0);
  if (cell == nullptr) return;
  const Qt::CheckState state = selectionModel()->rowIntersectsSelection(row, QModelIndex()) ? Qt::Checked : Qt::Unchecked;
  if (cell->data(Qt::CheckStateRole).isValid() && cell->checkState() == state) return;
  cell->setFlags(cell->flags() & ~Qt::ItemIsUserCheckable);
  cell->setCheckState(state);
}

void AlbumTable::DeleteAll() {
  clear();
  setRowCount(0);
  setColumnCount(0);
  horizontalHeader()->hide();
  // Forgets the last sort, so the first click on a header after a new set-up sorts upwards.
  sortedColumn_ = -1;
  sortedDescending_ = false;
}

void AlbumTable::SetCounts(bool headerRow, int rows, int columns) {
  setColumnCount(columns);
  setRowCount(rows);
  horizontalHeader()->setVisible(headerRow);
}

void AlbumTable::SetHeaderTexts(const QStringList& texts) { setHorizontalHeaderLabels(texts); }

void AlbumTable::SetListMode(bool on) {
  listMode_ = on;
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int AlbumTable::AppendRow() {
  const int row = rowCount();
  insertRow(row);
  return row;
}

// Makes a missing item on first use and gives it to the table, which owns it from then on. A place
// outside the table yields null, and the setters then do nothing.
QTableWidgetItem* AlbumTable::Cell(int row, int column) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
  QTableWidgetItem* cell = item(row, column);
  if (cell == nullptr) {
    cell = new QTableWidgetItem;
    setItem(row, column, cell);
  }
  return cell;
}

void AlbumTable::SetCellText(int row, int column, const QString& text) {
  QTableWidgetItem* cell = Cell(row, column);
  if (cell == nullptr) return;
  cell->setText(text);
  if (listMode_ && column == 0) MarkRow(row);
}

void AlbumTable::SetCellData(int row, int column, int value) {
  if (QTableWidgetItem* cell = Cell(row, column)) cell->setData(kDataRole, value);
}

// Gives -1 both for a missing cell and for one without a number, so 0 stays usable as the index of
// the first album.
int AlbumTable::CellData(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  if (cell == nullptr) return -1;
  bool ok = false;
  const int value = cell->data(kDataRole).toInt(&ok);
  return ok ? value : -1;
}

void AlbumTable::SetCellImage(int row, int column, const QPixmap& image) {
  if (QTableWidgetItem* cell = Cell(row, column)) cell->setData(Qt::DecorationRole, image);
}

QString AlbumTable::ItemText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void AlbumTable::SelectAllCells() { selectAll(); }

void AlbumTable::ClearCellSelection() {
  clearSelection();
  // The current cell is separate from the selection; it is dropped as well, so that no cell keeps
  // it.
  setCurrentIndex(QModelIndex());
}

void AlbumTable::SelectRow(int row) {
  // With multiple selection on, selecting a row would leave the earlier ones selected.
  clearSelection();
  selectRow(row);
  if (QTableWidgetItem* cell = item(row, 0)) scrollToItem(cell);
}

// The scroll bar's width is set aside even while the bar is hidden. Otherwise its appearance would
// narrow the room and could change the number of preview columns, which in turn changes whether
// the bar is needed.
int AlbumTable::RoomForColumns() const {
  return width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
}

void AlbumTable::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  emit Resized();
}

// One selected cell is enough for its row to count. Start with -1 and pass each result back in:
// with rows 2 and 5 selected the calls give 2, 5 and then -1.
int AlbumTable::NextSelectedRow(int after) const {
  for (int row = std::max(after + 1, 0); row < rowCount(); ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      const QTableWidgetItem* cell = item(row, column);
      if (cell && cell->isSelected()) return row;
    }
  }
  return -1;
}

bool AlbumTable::SearchRows(const GridSearch& search) {
  const int from = currentRow();
  const int found = FindGridRow(
      rowCount(), columnCount(), [this](int row, int column) { return ItemText(row, column).toStdU16String(); },
      from < 0 ? rowCount() : from, search);
  if (found == -1) return false;
  // Only the current row moves: the albums chosen for the download stay chosen.
  setCurrentCell(found, 0, QItemSelectionModel::NoUpdate);
  if (QTableWidgetItem* cell = item(found, 0)) scrollToItem(cell);
  viewport()->update();
  return true;
}

void AlbumTable::focusInEvent(QFocusEvent* event) {
  const bool hadCurrent = currentIndex().isValid();
  QTableWidget::focusInEvent(event);
  // Qt makes the first cell current when the table takes the focus by a key; the search would
  // then start past the first album.
  if (!hadCurrent && currentIndex().isValid() && event->reason() != Qt::MouseFocusReason) {
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

void AlbumTable::paintEvent(QPaintEvent* event) {
  QTableWidget::paintEvent(event);
  // The current row is framed also while the search box has the focus, so that the row found
  // shows whether it is selected or not.
  const int row = currentRow();
  if (!listMode_ || row < 0) return;
  QRect frame;
  for (int column = 0; column < columnCount(); ++column) {
    if (!isColumnHidden(column)) frame = frame.united(visualRect(model()->index(row, column)));
  }
  if (frame.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight).darker(140), 2));
  painter.drawRect(frame.adjusted(1, 1, -1, -1));
}

void AlbumTable::SortByColumn(int column) {
  if (column < 0 || column >= columnCount()) return;
  // A second click on the same column turns the order round, another column starts upwards: clicks
  // on 1, 1 and 3 sort up, down, up. The comparison needs the old sortedColumn_, so it comes
  // before the assignment.
  sortedDescending_ = column == sortedColumn_ ? !sortedDescending_ : false;
  sortedColumn_ = column;

  // Rows are taken out whole, with their data and selection, and put back in the new order.
  struct Row {
    std::vector<QTableWidgetItem*> cells;
    bool selected = false;
  };
  std::vector<Row> rows(rowCount());
  for (int r = 0; r < rowCount(); ++r) {
    // Asked before the row's items are taken out, since the selection can't be read from them
    // afterwards. Starting at r - 1 the answer is r exactly when row r is selected.
    rows[r].selected = NextSelectedRow(r - 1) == r;
    for (int c = 0; c < columnCount(); ++c) rows[r].cells.push_back(takeItem(r, c));
  }
  // A place without an item counts as empty text, so it comes first when sorting upwards.
  const auto text = [column](const Row& row) {
    return row.cells[column] ? row.cells[column]->text() : QString();
  };
  // QString compares UTF-16 code units, as the names were compared when listed.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    // Swaps the operands instead of negating the result: equal texts then compare as neither
    // before the other, which stable_sort requires, and they keep their order in both directions.
    return sortedDescending_ ? text(b) < text(a) : text(a) < text(b);
  });
  // The selection belongs to positions, not items, so it is cleared and then set again on the rows
  // that had it.
  clearSelection();
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      if (rows[r].cells[c]) setItem(r, c, rows[r].cells[c]);
    }
    // Numbers the rows from 1 in their new order; the album index behind column 0 moved with its
    // item and is not touched.
    SetCellText(r, 0, QString::fromStdU16String(velkado::RowNumberText(r + 1)));
    if (rows[r].selected) {
      for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem* cell = item(r, c)) cell->setSelected(true);
      }
    }
  }
}

}  // namespace velkado::ui
