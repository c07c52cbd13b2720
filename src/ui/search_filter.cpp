// The links under the album grid: "查找" (the search box), "筛选" (the filter) and "导出" (the grid
// export).
#include <QCheckBox>

#include "core/run_context.h"
#include "ui/album_search_dialog.h"
#include "ui/album_table.h"
#include "ui/grid_export.h"
#include "ui/main_window.h"
#include "ui/window_bridge.h"

namespace velkado::ui {

void MainWindow::OnSearchLink() {
  if (albumGrid_.PreviewMode() || context_.state.retrievalState != RetrievalState::Idle) return;
  if (!findDialog_) findDialog_ = new AlbumSearchDialog(*grid_, AlbumSearchDialog::Mode::kSearch, setup_.desktop, this);
  findDialog_->ShowOver(this);
}

void MainWindow::OnFilterLink() {
  if (findDialog_) findDialog_->hide();
  if (albumGrid_.PreviewMode() || context_.state.retrievalState != RetrievalState::Idle) return;
  // A rebuild still filling the grid would mix its rows with the filtered ones.
  if (setup_.bridge.previewState != PreviewState::Idle) return;
  AlbumSearchDialog filter(*grid_, AlbumSearchDialog::Mode::kFilter, setup_.desktop, this);
  filter.adjustSize();
  filter.move(frameGeometry().center() - filter.rect().center());
  if (filter.exec() != QDialog::Accepted) return;
  // Once: the rebuild shows the albums whose names hold the keyword, then forgets it.
  albumGrid_.SetFilterText(filter.Keyword());
  albumGrid_.SetupGrid();
  selectAllBox_->setChecked(false);
  setup_.bridge.RefreshAlbumRows(albumGrid_.Generation());
}

void MainWindow::OnExportLink() {
  if (context_.state.retrievalState != RetrievalState::Idle) return;
  ExportGridCsv(*grid_, setup_.desktop);
}

}  // namespace velkado::ui
