#pragma once
// The gallery of a product page as the download takes it: full-size addresses with their
// descriptions, in gallery order. Reading only; the download job queues them.
#include <optional>
#include <string>
#include <vector>

#include "core/album_record.h"

namespace velkado {

struct ListedPicture {
  std::u16string address;      // the full-size picture
  std::u16string description;  // "主图_" and the piece number, which names the file
};

// The pictures of the page's gallery where `source` says it is; none when the page has no gallery
// there. `pageUrl` is the address the page came from (for protocol-relative addresses).
std::optional<std::vector<ListedPicture>> ListProductPictures(const std::u16string& page,
                                                              const std::u16string& pageUrl,
                                                              GallerySource source);

}  // namespace velkado
