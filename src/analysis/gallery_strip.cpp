#include "analysis/gallery_strip.h"

#include <string_view>

#include "analysis/gallery_messages.h"
#include "analysis/web_address.h"

namespace velkado {
namespace {

constexpr std::u16string_view kDoubleMarker = MARK_SRC;
constexpr std::u16string_view kSingleMarker = MARK_SRC_SINGLE;
static_assert(kDoubleMarker.size() == kSingleMarker.size());

// The next address marker at or after `from`, whichever quote it uses; npos when none is left.
// Each kind's next position is kept until it is passed, so a strip of one kind is searched for
// the other only once (a search per piece would be quadratic).
class MarkerScan {
public:
  explicit MarkerScan(const std::u16string& strip) : strip_(strip) {}

  std::size_t Next(std::size_t from) {
    if (dbl_ != std::u16string::npos && (!dblFound_ || dbl_ < from)) {
      dbl_ = strip_.find(kDoubleMarker, from);
      dblFound_ = true;
    }
    if (sgl_ != std::u16string::npos && (!sglFound_ || sgl_ < from)) {
      sgl_ = strip_.find(kSingleMarker, from);
      sglFound_ = true;
    }
    return dbl_ < sgl_ ? dbl_ : sgl_;
  }

private:
  const std::u16string& strip_;
  std::size_t dbl_ = 0, sgl_ = 0;
  bool dblFound_ = false, sglFound_ = false;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Length of "s<digits>x<digits>_" at `pos`, or 0 when no size prefix stands there.
std::size_t SizePrefixLength(const std::u16string& text, std::size_t pos) {
  std::size_t i = pos;
  if (i >= text.size() || text[i++] != u's') return 0;
  const std::size_t widthFrom = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == widthFrom || i >= text.size() || text[i++] != u'x') return 0;
  const std::size_t heightFrom = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == heightFrom || i >= text.size() || text[i++] != u'_') return 0;
  return i - pos;
}

}  // namespace

bool FindGalleryStrip(const std::u16string& page, std::u16string& strip) {
  const std::size_t gallery = page.find(MARK_GALLERY);
  if (gallery == std::u16string::npos || gallery == 0) return false;
  const std::size_t begin = gallery + std::u16string_view(MARK_GALLERY).size();
  const std::size_t end = page.find(MARK_GALLERY_END, begin);  // npos: the rest of the page counts
  strip = page.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin);
  return true;
}

std::vector<GalleryPicture> GalleryPictures(const std::u16string& strip, const std::u16string& pageUrl) {
  const std::u16string scheme = WebSchemeOf(pageUrl);

  std::vector<GalleryPicture> pictures;
  MarkerScan scan(strip);
  std::size_t marker = scan.Next(0);
  for (std::uint32_t number = 1; marker != std::u16string::npos && number <= kMaxGalleryPieces; ++number) {
    const char16_t quote = strip[marker + kDoubleMarker.size() - 1];
    const std::size_t begin = marker + kDoubleMarker.size();
    marker = scan.Next(begin);
    const std::size_t pieceEnd = marker == std::u16string::npos ? strip.size() : marker;
    // A piece without its closing quote names no address.
    const std::size_t close = strip.find(quote, begin);
    if (close == std::u16string::npos || close >= pieceEnd) continue;
    std::u16string address = strip.substr(begin, close - begin);
    if (address.starts_with(kProtocolRelative)) {
      if (scheme.empty()) continue;  // nothing to resolve it against
      address = scheme + u":" + address;
    } else if (!HasWebScheme(address)) {
      continue;  // a path without a host: the page's own relative links are no gallery pictures
    }
    pictures.push_back({number, std::move(address)});
  }
  return pictures;
}

std::u16string FullSizeAddress(std::u16string address) {
  const std::u16string small = kSmallSizeSegment;
  const std::u16string full = kFullSizeSegment;
  for (std::size_t at = address.find(small); at != std::u16string::npos; at = address.find(small, at + full.size())) {
    address.replace(at, small.size(), full);
    address.erase(at + full.size(), SizePrefixLength(address, at + full.size()));
  }
  return address;
}

}  // namespace velkado
