#include "analysis/full_size_picture.h"

#include <string_view>

#include "analysis/gallery_messages.h"
#include "analysis/gallery_strip.h"
#include "analysis/web_address.h"

namespace velkado {
namespace {

constexpr std::u16string_view kJfsPath = u"jfs/";
constexpr std::u16string_view kOriginalSegment = u"/sku/";
// Thumbnail forms JD serves after the real extension: "x.jpg.avif", "x.jpg.webp".
constexpr std::u16string_view kFormatSuffixes[] = {u".avif", u".webp"};

struct PictureParts {
  std::u16string origin;  // "<scheme>://<host>"
  std::u16string path;    // from the first "/" after the host
};

PictureParts SplitPicture(const std::u16string& address, const std::u16string& scheme) {
  const std::u16string pageScheme = scheme.empty() ? u"https" : scheme;
  std::u16string whole = address;
  if (whole.starts_with(kProtocolRelative)) whole = pageScheme + u":" + whole;
  const std::u16string ownScheme = WebSchemeOf(whole);
  if (ownScheme.empty()) {
    std::u16string path = whole;
    if (!path.starts_with(u"/")) path.insert(0, u"/");
    return {pageScheme + u"://" + kBarePictureHost, path};
  }
  const std::size_t hostFrom = ownScheme.size() + 3;
  const std::size_t slash = whole.find(u'/', hostFrom);
  if (slash == std::u16string::npos) return {whole, u"/"};
  return {whole.substr(0, slash), whole.substr(slash)};
}

// Where the picture's "jfs/..." path begins: right after a "/" or after a size prefix's "_";
// npos when it has none.
std::size_t JfsPathAt(const std::u16string& path) {
  for (std::size_t at = path.find(kJfsPath); at != std::u16string::npos; at = path.find(kJfsPath, at + 1)) {
    if (at > 0 && (path[at - 1] == u'/' || path[at - 1] == u'_')) return at;
  }
  return std::u16string::npos;
}

// The stored picture's own path: the quality and format variants after the real extension go
// ("!q70.dpg.webp", ".avif", ".webp"); a format suffix stays when it is the only extension.
std::u16string StoredPicturePath(std::u16string path) {
  const std::size_t bang = path.find(u'!');
  if (bang != std::u16string::npos) path.erase(bang);
  for (bool cut = true; cut;) {
    cut = false;
    for (const std::u16string_view suffix : kFormatSuffixes) {
      if (!path.ends_with(suffix)) continue;
      const std::u16string_view rest = std::u16string_view(path).substr(0, path.size() - suffix.size());
      const std::size_t lastSlash = rest.rfind(u'/');
      const std::size_t lastDot = rest.rfind(u'.');
      if (lastDot == std::u16string_view::npos || (lastSlash != std::u16string_view::npos && lastDot < lastSlash))
        continue;
      path.resize(rest.size());
      cut = true;
    }
  }
  return path;
}

}  // namespace

FullSizePicture FullSizePictureOf(const std::u16string& address, const std::u16string& scheme, bool originals) {
  // An address whose scheme stands further in (another page's parameter) is no picture's own.
  if (!address.starts_with(kProtocolRelative) && WebSchemeOf(address).empty() && HasWebScheme(address))
    return {FullSizeAddress(address), u""};
  const PictureParts parts = SplitPicture(address, scheme);
  const std::size_t jfs = JfsPathAt(parts.path);
  if (jfs == std::u16string::npos) return {FullSizeAddress(parts.origin + parts.path), u""};

  const std::u16string stored = StoredPicturePath(parts.path.substr(jfs));
  std::u16string sized = parts.origin + kFullSizeSegment + stored;
  if (!originals) return {std::move(sized), u""};
  return {parts.origin + std::u16string(kOriginalSegment) + stored, std::move(sized)};
}

}  // namespace velkado
