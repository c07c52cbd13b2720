/*
 * Handles the clicks on the links under the grid, each refused while a retrieval is running.
 * Search keeps one modeless box and reuses it; the filter asks for a keyword and then has the grid
 * built again through the window link; the export works on the table as it stands.
 */
#include "ui/album_list_links.h"

#include <QCheckBox>

#include "core/app_state.h"
#include "ui/album_grid.h"
#include "ui/album_search_dialog.h"
#include "ui/album_table.h"
#include "ui/grid_export.h"
#include "ui/window_link.h"

namespace velkado::ui {

AlbumListLinks::AlbumListLinks(QWidget& window, AlbumTable& table, AlbumGrid& grid, const AppState& state,
                               WindowLink& bridge, Desktop& desktop, QCheckBox& selectAllBox)
    : window_(window),
      table_(table),
      grid_(grid),
      state_(state),
      bridge_(bridge),
      desktop_(desktop),
      selectAllBox_(selectAllBox) {}

void AlbumListLinks::OnSearchLink() {
  if (grid_.PreviewMode() || state_.retrievalState != RetrievalState::Idle) return;
  if (!searchDialog_) {
    searchDialog_ = new AlbumSearchDialog(table_, AlbumSearchDialog::Mode::kSearch, desktop_, &window_);
  }
  searchDialog_->ShowOver(&window_);
}

void AlbumListLinks::OnFilterLink() {
  // Hidden before the checks, so the box goes even when the filter is refused, and its hiding
  // gives the table back its multiple selection.
  HideSearchDialog();
  if (grid_.PreviewMode() || state_.retrievalState != RetrievalState::Idle) return;
  // A rebuild still filling the grid would mix its rows with the filtered ones.
  if (bridge_.previewState != PreviewState::Idle) return;
  AlbumSearchDialog filter(table_, AlbumSearchDialog::Mode::kFilter, desktop_, &window_);
  filter.adjustSize();
  filter.move(window_.frameGeometry().center() - filter.rect().center());
  if (filter.exec() != QDialog::Accepted) return;
  // Once: the rebuild shows the albums whose names hold the keyword, then forgets it.
  grid_.SetFilterText(filter.Keyword());
  // The filter text has to be set before rows arrive, and Generation read after this call, or
  // AddAlbumRow would drop the new rows as outdated.
  grid_.SetupGrid();
  selectAllBox_.setChecked(false);
  bridge_.RefreshAlbumRows(grid_.Generation());
}

void AlbumListLinks::OnExportLink() {
  if (state_.retrievalState != RetrievalState::Idle) return;
  ExportGridCsv(table_, desktop_);
}

AlbumSearchDialog* AlbumListLinks::SearchDialog() const { return searchDialog_; }

void AlbumListLinks::HideSearchDialog() {
  if (searchDialog_) searchDialog_->hide();
}

}  // namespace velkado::ui
