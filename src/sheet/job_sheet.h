#pragma once
// The download job's record of what it did, for the product workbook written at its end: each
// album as the job comes to it, its pictures as the listing named them and how each one ended,
// measured (size, width, height, a small picture) once its album is done. Used by the job's thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/album_pictures.h"
#include "sheet/sheet_records.h"
#include "sheet/thumbnail_spool.h"

namespace velkado {

class JobSheet {
 public:
  // Without `measure` the files are not read when their album ends (no workbook is wanted now).
  explicit JobSheet(bool measure = true) : measure_(measure) {}

  // An album handed to the job (again: nothing). A product's own gallery, or a product that could
  // not be read, begins a product; its colours and its description follow it in the album list.
  void AddAlbum(const JobAlbum& album);
  // The album's page could not be read when the job came to it.
  void PageUnread(std::int32_t albumIndex, const std::u16string& reason);
  // What the album's listing found (its pictures are not fetched yet).
  void Listed(std::int32_t albumIndex, const AlbumPictures& listed);
  // The album's pictures have ended: `savedAt` and `reasonAt` by picture, `names` as they are now
  // on disk (after the corrections).
  void Finished(std::int32_t albumIndex, const std::vector<bool>& savedAt, const std::vector<std::u16string>& reasonAt,
                const std::vector<std::u16string>& names);

  // Why the products no job came to have no pictures.
  void NotReachedBecause(const std::u16string& why);
  // What `other` recorded of the same albums (the same place in the list and the same name), for
  // a sheet of albums that `other`'s job downloaded; its small pictures are not taken (MeasureAll).
  void TakeRecordsOf(const JobSheet& other);

  // Reads every whole file again: its size, width, height and small picture, into this sheet's spool.
  void MeasureAll();

  // The products in the order of the album list, whatever order the job came to them in.
  void PutInListOrder();

  const std::vector<SheetProduct>& Products() const { return products_; }
  ThumbnailSpool& Thumbnails() { return spool_; }

 private:
  SheetAlbum* AlbumAt(std::int32_t albumIndex);
  void Measure(SheetPicture& picture);

  std::vector<SheetProduct> products_;
  std::map<std::int32_t, std::pair<std::size_t, std::size_t>> where_;  // album index → product, album
  ThumbnailSpool spool_;
  bool measure_ = true;
};

}  // namespace velkado
