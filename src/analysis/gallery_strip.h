#pragma once
// The gallery strip of a product page: the small pictures beside the main picture, in gallery
// order. The page reader takes its cover from it and the picture listing its pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace velkado {

struct GalleryPicture {
  std::uint32_t number = 0;  // 1 for the strip's first address; pieces that are no picture keep their numbers
  std::u16string address;    // as on the page, a protocol-relative one with the page's scheme
};

// The text of the strip, after its start marker and before its end marker (the rest of the page
// when the end is missing). False when the page has no strip, or has one only at its very start.
bool FindGalleryStrip(const std::u16string& page, std::u16string& strip);

// The pictures of a strip, at most up to piece number kMaxGalleryPieces. `pageUrl` is the
// address the page came from; a protocol-relative address takes its scheme, and is skipped when
// the page has no http or https address (a reader always keeps one with the page).
std::vector<GalleryPicture> GalleryPictures(const std::u16string& strip, const std::u16string& pageUrl);

// The address of the full-size picture: every small-size segment becomes the full-size one, and
// a size prefix right after it goes.
std::u16string FullSizeAddress(std::u16string address);

}  // namespace velkado
