#pragma once
// The product pages a retrieval read, kept by album until the download lists the album's
// pictures. A page is handed over once: an album downloaded again reads its page anew, so that a
// long list keeps no more pages than it has albums waiting. A waiting page is kept compressed: in the
// window a list of many products is read whole before its download starts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/album_record.h"

namespace velkado {

// A product page as it was read: its text, where it came from after redirects and where on it
// the gallery is.
struct KeptPage {
  std::u16string text;
  std::u16string url;
  GallerySource source = GallerySource::DesktopStrip;
};

class KeptPages {
public:
  // Keeps `page` for album `albumIndex`, in place of any page kept for it before.
  void Keep(std::int32_t albumIndex, KeptPage page);
  // The page kept for album `albumIndex`, which is no longer kept; none when there is none.
  std::optional<KeptPage> Take(std::int32_t albumIndex);
  // Whether a page is kept for album `albumIndex`.
  bool Holds(std::int32_t albumIndex) const;
  std::size_t Count() const;
  // The bytes the kept pages take, compressed.
  std::size_t StoredBytes() const;
  void Clear();

private:
  struct Stored {
    std::string packed;        // the text's UTF-16 code units, deflated
    std::size_t length = 0;    // code units of the text
    std::u16string url;
    GallerySource source = GallerySource::DesktopStrip;
  };
  mutable std::mutex mutex_;
  std::map<std::int32_t, Stored> pages_;
};

}  // namespace velkado
