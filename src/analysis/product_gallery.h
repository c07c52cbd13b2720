#pragma once
// A product's gallery from whichever source of its page gave the album: the desktop strip, the
// desktop page's imageList or the phone page's image list. Every source gives small-picture
// addresses of the strip's kind, so one full-size rule serves them all.
#include <optional>
#include <string>
#include <vector>

#include "analysis/gallery_strip.h"
#include "core/album_record.h"

namespace velkado {

// The host a bare gallery path ("jfs/...") is served from.
inline constexpr char16_t kGalleryPathHost[] = u"img14.360buyimg.com";

// The small picture's address of a gallery path as imageList and the phone page give it:
// "jfs/..." becomes "<scheme>://img14.360buyimg.com/n5/jfs/..."; a protocol-relative address takes
// `scheme`, a full one is kept. Empty when there is no scheme to give.
std::u16string GalleryPathAddress(const std::u16string& path, const std::u16string& scheme);

// The gallery on `page` (which came from `pageUrl`) as `source` holds it, numbered from 1 in
// gallery order; none when the page has no gallery there.
std::optional<std::vector<GalleryPicture>> ProductGallery(const std::u16string& page, const std::u16string& pageUrl,
                                                          GallerySource source);

}  // namespace velkado
