#pragma once
// An album of a download job and what its listing found: the values that travel from the job's
// listing to the worker pool and back to the job's corrections.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/album_record.h"
#include "core/product_facts.h"

namespace velkado {

// An album handed to the job: a copy of its record, and its place in the album list, which the
// window's rows and the kept pages are known by.
struct JobAlbum {
  std::int32_t index = -1;
  AlbumRecord record;
};

// One picture as the listing named it.
struct NamedPicture {
  std::u16string address;      // what is fetched: an address, or one with a fallback (EntryWithFallback)
  std::u16string headers;      // extra request headers, "Referer: <page>" for JD
  std::u16string fileName;     // inside the album folder, or a full path ("/" first)
  std::u16string description;  // the name the page gives it
  bool alreadySaved = false;   // whole on disk from an unfinished earlier download: not fetched again
};

// An album's pictures as its listing found them.
struct AlbumPictures {
  std::u16string folder;  // the album folder, ends with "/"
  std::vector<NamedPicture> pictures;
  // The listing stopped at the picture the folder's history names: it and the ones after it are
  // there from an earlier download (`skipped` of them).
  bool historyReached = false;
  std::size_t skipped = 0;
  std::u16string problem;  // why the listing came short (page, gallery, document, video), or empty
  std::optional<ProductFacts> product;  // what a product's own page says of it, for the workbook
};

// Where picture `fileName` is saved: an absolute name as it is, else under the album folder.
std::u16string PicturePath(const std::u16string& albumFolder, const std::u16string& fileName);

}  // namespace velkado
