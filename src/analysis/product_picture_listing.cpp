#include "analysis/product_picture_listing.h"

#include "analysis/gallery_messages.h"
#include "analysis/gallery_strip.h"
#include "text/text_helpers.h"

namespace velkado {

std::optional<std::vector<ListedPicture>> ListProductPictures(const std::u16string& page,
                                                              const std::u16string& pageUrl) {
  std::u16string strip;
  if (!FindGalleryStrip(page, strip)) return std::nullopt;
  std::vector<ListedPicture> listed;
  for (const GalleryPicture& picture : GalleryPictures(strip, pageUrl)) {
    listed.push_back({FullSizeAddress(picture.address), kGalleryPictureName + NumberText(picture.number)});
  }
  return listed;
}

}  // namespace velkado
