#pragma once
// What a job did, product by product, as its workbook lists it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/album_record.h"
#include "core/product_facts.h"

namespace velkado {

enum class PictureState : std::uint8_t {
  Saved,       // fetched and whole on disk
  Kept,        // whole on disk from an earlier download, not fetched again
  Failed,      // `reason` says why
  NotFetched,  // the job stopped before its turn, or it was only listed for a download manager
};

// Which of the job's spooled small pictures is a file's.
struct ThumbnailRef {
  std::uint64_t number = 0;
  std::uint32_t size = 0;  // 0: none
};

struct SheetPicture {
  std::u16string file;     // the full path
  std::u16string address;  // where it was fetched from
  PictureState state = PictureState::NotFetched;
  std::u16string reason;
  bool video = false;
  std::uint64_t bytes = 0;
  std::int32_t width = 0, height = 0;
  ThumbnailRef thumbnail;
};

struct SheetAlbum {
  std::int32_t index = -1;  // in the album list
  AlbumKind kind = AlbumKind::ProductGallery;
  std::u16string name;
  std::u16string problem;  // why it came short, or why its page could not be read
  bool listed = false;     // the job came to it
  std::vector<SheetPicture> pictures;
};

struct SheetProduct {
  std::u16string sku;
  std::u16string address;  // as typed
  std::u16string title;    // the album's cleaned name
  std::optional<ProductFacts> facts;  // once its page was read in this job
  std::u16string unread;   // why the product could not be read; empty when it was
  std::u16string notReached = u"下载已终止";  // why, when no album of it was downloaded
  std::vector<SheetAlbum> albums;
};

}  // namespace velkado
