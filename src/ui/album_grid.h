#pragma once
// The albums in the grid, as a list (one row each, the name taking the room the window gives) or
// as a preview (a thumbnail cell each, as many to a row as the grid's width holds). Every album cell carries the album's index in the album list, so sorting
// never changes which album a selection stands for. Window thread only.
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/album_list.h"
#include "core/album_progress.h"

namespace velkado::ui {

class AlbumTable;

class AlbumGrid {
 public:
  AlbumGrid(AlbumTable& grid, AlbumList& albums);

  bool PreviewMode() const { return previewMode_; }
  void SetPreviewMode(bool on) { previewMode_ = on; }
  const std::u16string& FilterText() const { return filterText_; }
  void SetFilterText(std::u16string text) { filterText_ = std::move(text); }

  // Empties the grid and sets it up for the current mode. Rows still on their way from an
  // earlier set-up are dropped when they arrive.
  void SetupGrid();
  // Identifies the current set-up; rows carry it from the moment they were asked for.
  std::uint64_t Generation() const { return generation_; }
  // Drops every thumbnail and note (a new album list is coming).
  void ClearThumbnails() {
    thumbImageList_.clear();
    notes_.clear();
    progress_.clear();
    keptSelection_.clear();
  }
  // The grid is drawn anew in another mode: these albums come back selected as their rows arrive.
  void KeepSelection(const std::vector<std::int32_t>& albums) { keptSelection_ = albums; }
  // Album `index` came short in a download: its list row's "备注" says why from now on.
  void SetAlbumNote(std::int32_t index, const std::u16string& text);
  // How far the download has come with album `index`: its list row's "数量" and "状态" follow,
  // and a failed album's row is coloured.
  void ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress);
  AlbumProgress ProgressOf(std::int32_t index) const;

  // What showing album `index` needs first: its cover address when a preview cell would have no
  // thumbnail yet; empty otherwise. Cuts a long name in the album record.
  std::u16string CoverNeeded(std::int32_t index);
  // Shows album `index`; `cover` is its newly made thumbnail, or a null image.
  void AddAlbumRow(std::int32_t index, std::uint64_t generation, const QImage& cover);
  // The grid's width changed: a preview takes as many cells to a row as now fit, its cells moving
  // with their pictures and selection.
  void FitPreviewColumns();
  int PreviewColumns() const { return previewColumns_; }
  // Fits the rows to their contents and redraws.
  void RefreshGrid();
  // The selected albums in grid order, each once.
  std::vector<std::int32_t> ChosenAlbums() const;

 private:
  void ShowRemarkWhole(int row);
  // Column 2 and 4 of `row`, and its colour and tooltip when it failed.
  void ShowRowProgress(int row, const AlbumRecord& album);
  int ColumnsFitting() const;

  AlbumTable& grid_;
  AlbumList& albums_;
  bool previewMode_ = false;
  int previewColumns_;
  std::u16string filterText_;
  std::vector<QPixmap> thumbImageList_;
  std::map<std::int32_t, std::u16string> notes_;  // by album index
  std::map<std::int32_t, AlbumProgress> progress_;  // by album index
  std::vector<std::int32_t> keptSelection_;
  std::uint64_t generation_ = 0;
};

// A cover picture file made into a thumbnail: the whole picture stretched to exactly 113 x 120,
// smoothly. A null image when the file is not a picture. Any thread.
QImage MakeThumbnail(const QString& file);

}  // namespace velkado::ui
