#pragma once
// Markers and texts of the product picture listing. MSG_GALLERY_END, shown when the reading of the
// gallery is over, is a protected text (text/protected_texts.txt).
#include <cstdint>

namespace velkado {

// Page markers, plain case-sensitive substrings of the product page.
inline constexpr char16_t MARK_GALLERY[] = u"class=\"spec-items";  // start of the gallery strip
inline constexpr char16_t MARK_GALLERY_END[] = u"</ul>";           // its end
inline constexpr char16_t MARK_SRC[] = u"src=\"";                  // an address follows, up to the next '"'
// Pages since 2015 quote their attributes with single quotes.
inline constexpr char16_t MARK_SRC_SINGLE[] = u"src='";  // an address follows, up to the next '\''

// A piece is a picture when its address holds a web scheme ("http://", "https://") or begins with
// this, the protocol-relative form, which takes the scheme of the page it stands on.
inline constexpr char16_t kProtocolRelative[] = u"//";
// The path segment of the small gallery size, and the one of the full size that replaces it.
inline constexpr char16_t kSmallSizeSegment[] = u"/n5/";
inline constexpr char16_t kFullSizeSegment[] = u"/n0/";
// Since 2015 the small size may carry a size prefix ("/n5/s54x54_jfs/..."): "s", digits, "x",
// digits, "_". The full size has none.
// The description of gallery picture i is this text followed by i.
inline constexpr char16_t kGalleryPictureName[] = u"主图_";
// Piece numbers are 16-bit: later pieces of a strip are not looked at.
inline constexpr std::uint32_t kMaxGalleryPieces = 65535;

// The page has no gallery strip: the page is dumped to this file in the program folder.
inline constexpr char16_t kGalleryDumpFile[] = u"log.err";
inline constexpr char16_t kGalleryMissing[] = u"获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改";

}  // namespace velkado
