#include "analysis/full_size_picture.h"

#include <string_view>

#include "analysis/gallery_messages.h"
#include "analysis/gallery_strip.h"
#include "analysis/web_address.h"

namespace velkado {
namespace {

constexpr std::u16string_view kJfsPath = u"jfs/";
constexpr std::u16string_view kOriginalSegment = u"/sku/";
// Thumbnail forms JD serves after the real extension: "x.jpg.avif", "x.jpg.webp", "x.jpg.dpg".
constexpr std::u16string_view kFormatSuffixes[] = {u".avif", u".webp", u".dpg"};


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

// The stored picture's own path: the quality, crop and format variants after the real extension
// go ("!q70.dpg.webp", "!cc_…", ".avif", ".webp", ".dpg"); a format suffix stays when it is the
// only extension.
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

// Whether `text` is a size prefix "s<W>x<H>_".
bool IsSizePrefix(std::u16string_view text) {
  const auto digits = [&text](std::size_t from) {
    std::size_t at = from;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
    return at;
  };
  if (!text.starts_with(u's')) return false;
  const std::size_t x = digits(1);
  if (x == 1 || x >= text.size() || text[x] != u'x') return false;
  const std::size_t underscore = digits(x + 1);
  return underscore > x + 1 && underscore + 1 == text.size() && text[underscore] == u'_';
}

// The folder before a picture's "jfs/" path, from the first "/" to the last, its size prefix left
// out; empty when what stands before "jfs/" is neither.
std::u16string_view FolderBefore(const std::u16string& path, std::size_t jfs) {
  const std::u16string_view before = std::u16string_view(path).substr(0, jfs);
  const std::size_t slash = before.rfind(u'/');
  if (slash == std::u16string_view::npos || (slash + 1 != before.size() && !IsSizePrefix(before.substr(slash + 1))))
    return {};
  return before.substr(0, slash + 1);
}

// Whether a picture is a size form of one kept under "/sku/" and "/n0/": in no folder (a bare
// path), in "/n<digits>/" or "/sku/", or in another folder with a size prefix (buyers' pictures,
// "/shaidan/s616x405_jfs/…"). Pictures in "/imgzone/" and "/pcpubliccms/" (shop decoration and
// descriptions), and in any other folder without a size prefix, are stored as uploaded, with no
// size forms beside them: their address is the original.
bool IsSizeForm(const std::u16string& path, std::size_t jfs) {
  const std::u16string_view folder = FolderBefore(path, jfs);
  if (folder == u"/imgzone/" || folder == u"/pcpubliccms/") return false;
  if (folder == u"/" || folder == kOriginalSegment) return true;
  if (folder.size() >= 4 && folder.starts_with(u"/n")) {
    bool digits = true;
    for (const char16_t c : folder.substr(2, folder.size() - 3)) digits = digits && c >= u'0' && c <= u'9';
    if (digits) return true;
  }
  return !folder.empty() && folder.size() < jfs;  // a size prefix stands between folder and path
}

// An address whose scheme stands further in (another page's parameter) is no picture's own.
bool SchemeInside(const std::u16string& address) {
  return !address.starts_with(kProtocolRelative) && WebSchemeOf(address).empty() && HasWebScheme(address);
}

}  // namespace

std::u16string OriginalPictureAddress(const std::u16string& address, const std::u16string& scheme) {
  if (SchemeInside(address)) return address;
  const PictureParts parts = SplitPicture(address, scheme);
  const std::size_t jfs = JfsPathAt(parts.path);
  if (jfs == std::u16string::npos) return parts.origin + parts.path;
  const std::u16string_view folder = FolderBefore(parts.path, jfs);
  if (folder.empty()) return parts.origin + parts.path;
  const std::u16string stored = StoredPicturePath(parts.path.substr(jfs));
  return parts.origin + std::u16string(IsSizeForm(parts.path, jfs) ? kOriginalSegment : folder) + stored;
}

FullSizePicture FullSizePictureOf(const std::u16string& address, const std::u16string& scheme, bool originals) {
  if (SchemeInside(address)) return {FullSizeAddress(address), u""};
  const PictureParts parts = SplitPicture(address, scheme);
  const std::size_t jfs = JfsPathAt(parts.path);
  if (jfs == std::u16string::npos) return {FullSizeAddress(parts.origin + parts.path), u""};
  // A kept folder's picture has no "/n0/" form: it is fetched as it is stored.
  if (!IsSizeForm(parts.path, jfs)) return {OriginalPictureAddress(address, scheme), u""};

  const std::u16string stored = StoredPicturePath(parts.path.substr(jfs));
  std::u16string sized = parts.origin + kFullSizeSegment + stored;
  if (!originals) return {std::move(sized), u""};
  return {OriginalPictureAddress(address, scheme), std::move(sized)};
}

}  // namespace velkado
