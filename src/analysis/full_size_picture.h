#pragma once
// Which address a gallery picture is fetched from. JD keeps every gallery picture twice at full
// size: the uploaded original under "/sku/" (no watermark, no size cap) and the "/n0/" form
// (at most 800 px, watermarked for JD's own products). Every gallery source goes through here.
#include <string>

namespace velkado {

struct FullSizePicture {
  std::u16string first;     // fetched first
  std::u16string fallback;  // fetched, under the same file name, when the first fails; may be empty
};

// `address` is a gallery picture as a source gives it: a whole address, a protocol-relative one,
// or a bare "jfs/..." path (which lives on kBarePictureHost). `scheme` ("http" or "https") is the
// page's, for addresses that carry none; empty means https.
// With `originals` the original comes first and the "/n0/" form is its fallback; without it the
// "/n0/" form is all. An address without a "jfs/" path has no known original: its "/n0/" form
// (every "/n5/" segment become "/n0/") is all, as ever.
FullSizePicture FullSizePictureOf(const std::u16string& address, const std::u16string& scheme, bool originals);

// The one rule that turns any picture address, from any source, into the stored original: a
// size path ("/n1/"…"/n12/", "/n0/", a size prefix "s<W>x<H>_") becomes "/sku/", the quality,
// crop and format variants after the real extension go ("!q70.dpg.webp", "!cc_…", ".avif",
// ".webp", ".dpg"); "/imgzone/" and "/pcpubliccms/" pictures, and those of any other folder
// without a size prefix, keep their folder. Addresses without a "jfs/" path are kept as they are
// (made whole with `scheme` as above).
std::u16string OriginalPictureAddress(const std::u16string& address, const std::u16string& scheme);

// The host that serves bare "jfs/..." paths.
inline constexpr char16_t kBarePictureHost[] = u"img14.360buyimg.com";

}  // namespace velkado
