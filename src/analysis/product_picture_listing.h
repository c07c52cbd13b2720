#pragma once
// The gallery of a product page as the download takes it: full-size addresses with their
// descriptions, in gallery order. Reading only; the download job queues them.
#include <optional>
#include <string>
#include <vector>

namespace velkado {

struct ListedPicture {
  std::u16string address;      // the full-size picture
  std::u16string description;  // "主图_" and the piece number, which names the file
};

// The pictures of the page's gallery strip; none when the page has no strip. `pageUrl` is the
// address the page came from (for protocol-relative addresses).
std::optional<std::vector<ListedPicture>> ListProductPictures(const std::u16string& page,
                                                              const std::u16string& pageUrl);

}  // namespace velkado
