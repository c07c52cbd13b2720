#pragma once
// The links under the album grid: "查找" (the search box), "筛选" (the filter) and "导出" (the grid
// export). The search box is made by the first search and kept while the window lives.
#include <QPointer>

class QCheckBox;
class QWidget;

namespace velkado {
struct AppState;
}

namespace velkado::ui {

class AlbumGrid;
class AlbumSearchDialog;
class AlbumTable;
class Desktop;
class WindowLink;

class AlbumListLinks {
 public:
  // `window` places the boxes; the filter's rebuild clears `selectAllBox`.
  AlbumListLinks(QWidget& window, AlbumTable& table, AlbumGrid& grid, const AppState& state, WindowLink& bridge,
                 Desktop& desktop, QCheckBox& selectAllBox);

  void OnSearchLink();
  void OnFilterLink();
  void OnExportLink();

  // The search box once the search link has made it, else null.
  AlbumSearchDialog* SearchDialog() const;
  // Puts the search box away (the preview mode has no list rows to search).
  void HideSearchDialog();

 private:
  QWidget& window_;
  AlbumTable& table_;
  AlbumGrid& grid_;
  const AppState& state_;
  WindowLink& bridge_;
  Desktop& desktop_;
  QCheckBox& selectAllBox_;
  QPointer<AlbumSearchDialog> searchDialog_;
};

}  // namespace velkado::ui
