/*
 * Turns the gallery that ProductGallery finds in a page's text into download entries, pairing each
 * picture's full-size address with a name built from its number.
 */
#include "analysis/product_picture_listing.h"

#include "analysis/gallery_messages.h"
#include "analysis/gallery_strip.h"
#include "analysis/product_gallery.h"
#include "text/text_helpers.h"

namespace velkado {

std::optional<std::vector<ListedPicture>> ListProductPictures(const std::u16string& page,
                                                              const std::u16string& pageUrl,
                                                              GallerySource source) {
  const auto gallery = ProductGallery(page, pageUrl, source);
  // A missing gallery stays distinct from one without pictures, which gives an empty list.
  if (!gallery) return std::nullopt;
  std::vector<ListedPicture> listed;
  for (const GalleryPicture& picture : *gallery) {
    listed.push_back({FullSizeAddress(picture.address), kGalleryPictureName + NumberText(picture.number)});
  }
  return listed;
}

}  // namespace velkado
