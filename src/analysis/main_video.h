#pragma once
// A product's main video: its id on the product page, and the address it plays from, which JD's
// play-address interfaces give for the id.
#include <string>
#include <string_view>

#include "core/album_record.h"

namespace velkado {

// The page's main video id; empty when the page has no main video. Desktop pages give it as
// pageConfig.product.mainVideoId, or (2017 to 2019) inside pageConfig.product.imageAndVideoJson, an
// object or the same as a JSON text; phone pages as _itemOnly.item.mainVideoId. A browser's
// document gives its first gallery video, which may be the address it plays from instead of an id.
std::u16string MainVideoId(std::u16string_view page, GallerySource source);

// The play-address request for the video `videoId`, with the scheme `scheme`.
std::u16string PlayAddressRequest(const std::u16string& videoId, const std::u16string& scheme);

// The address of the best sharpness in a reply videoUrlCB({…"result":{"data":[{"sharpness":…,
// "main_url":…}]}}): "yuanhua" (the original), else "high", else the first; empty when the reply
// names none. A protocol-relative address takes `scheme`.
std::u16string PlayAddressOfReply(std::u16string_view reply, const std::u16string& scheme);

// The older play-address request (cd.jd.com's video_v3), asked when the one above gives no address.
std::u16string OlderPlayAddressRequest(const std::u16string& videoId, const std::u16string& scheme);

// The playUrl of an older play-address reply ({"playUrl":…}, or the same in a callback); empty when
// the reply names no http(s) address. A protocol-relative address takes `scheme`.
std::u16string OlderPlayAddressOfReply(std::u16string_view reply, const std::u16string& scheme);

// The video's file in the product's album.
inline constexpr char16_t kMainVideoFileName[] = u"主图视频.mp4";

}  // namespace velkado
