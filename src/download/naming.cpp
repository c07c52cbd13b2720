#include "download/naming.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "text/file_name.h"
#include "text/text_cut.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::array<std::u16string_view, 6> kPictureExts = {u".jpeg", u".jpg", u".bmp", u".gif", u".png", u".tif"};
constexpr char16_t kDefaultExt[] = u".jpg";

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code units of the character at `i` (2 for a surrogate pair) and its UTF-8 bytes.
std::size_t CharUnits(const std::u16string& text, std::size_t i) {
  return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}
std::size_t CharBytes(const std::u16string& text, std::size_t i) {
  const char16_t c = text[i];
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  return CharUnits(text, i) == 2 ? 4 : 3;
}

std::u16string PictureBase(const PictureFacts& facts, std::uint8_t nameBase) {
  if (nameBase == 0) {
    std::u16string base = facts.description;
    CleanFileName(base, false);
    return base.empty() ? facts.album.name : base;
  }
  if (nameBase == 2) {
    const std::size_t slash = facts.address.rfind(u'/');
    if (slash != std::u16string::npos && slash > 0) return facts.address.substr(slash + 1);
  }
  return NumberText(facts.pictureNumber);
}

}  // namespace

bool IsAbsoluteName(const std::u16string& name) { return !name.empty() && name.front() == u'/'; }

bool IsPictureExt(const std::u16string& name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return false;
  const std::u16string ext = FoldAz(name.substr(dot));
  for (std::u16string_view known : kPictureExts) {
    if (ext == known) return true;
  }
  return false;
}

std::u16string BuildPictureName(const PictureFacts& facts, const NamingRules& rules) {
  if (facts.origin == DescriptionOrigin::Program && IsAbsoluteName(facts.description)) return facts.description;

  std::u16string name = FixedText(rules.namePrefix) + PictureBase(facts, rules.nameBase) + FixedText(rules.nameSuffix);

  // In table order, so an escape brought in by a replacement (an album name holding "?2") is
  // replaced again by a later row.
  const AlbumRecord& album = facts.album;
  ReplaceAll(name, u"?1", album.name);
  ReplaceAll(name, u"?2", NumberText(facts.pictureNumber));
  ReplaceAll(name, u"?3", NumberText(static_cast<long long>(album.listIndex) + 1));
  ReplaceAll(name, u"?4", NumberText(album.reviewValue));
  ReplaceAll(name, u"?5", NumberText(album.spareValue));
  ReplaceAll(name, u"?6", NumberText(facts.checkedCount));
  ReplaceAll(name, u"?7", NumberText(facts.albumCount));
  ReplaceAll(name, u"?8", facts.siteFolder);
  ReplaceAll(name, u"?9", ZeroPadNumber(static_cast<long long>(album.listIndex) + 1, 4));

  ReplaceList(name, FixedText(rules.replaceFrom), FixedText(rules.replaceTo));
  // Last, so that nothing a page, an address or a rule brought in survives as a separator.
  CleanFileName(name, true);
  return name;
}

std::u16string BuildAlbumFolder(const AlbumRecord& album, const NamingRules& rules) {
  std::u16string folder =
      FixedText(rules.folderPrefix) + (rules.folderMode == 0 ? album.name : u"") + FixedText(rules.folderSuffix);
  ReplaceAll(folder, u"?1", album.name);
  ReplaceAll(folder, u"?3", NumberText(static_cast<long long>(album.listIndex) + 1));
  ReplaceAll(folder, u"?9", ZeroPadNumber(static_cast<long long>(album.listIndex) + 1, 4));
  CleanFileName(folder, false);
  return FitNameBytes(folder, u"");
}

std::u16string AlbumFolderPath(const AlbumRecord& album, const NamingRules& rules, bool perProduct) {
  const std::u16string own = BuildAlbumFolder(album, rules);
  if (!perProduct || album.kind == AlbumKind::ProductGallery || !album.name.starts_with(u"【")) return own;
  const std::size_t close = album.name.find(u'】');
  if (close == std::u16string::npos || close + 1 >= album.name.size()) return own;
  // The product's folder is the one its gallery gets: the same rules on the bare title.
  AlbumRecord gallery = album;
  gallery.name = album.name.substr(close + 1);
  const std::u16string product = BuildAlbumFolder(gallery, rules);
  std::u16string part = album.name.substr(1, close - 1);
  CleanFileName(part, false);
  if (product.empty() || part.empty()) return own;
  return product + u"/" + FitNameBytes(part, u"");
}

void TakeName(TakenNames& names, const std::u16string& fileName) {
  names.firstOf.emplace(FoldAz(fileName), names.count);
  ++names.count;
}

bool IsNameTaken(const TakenNames& names, const std::u16string& fileName) {
  return names.firstOf.contains(FoldAz(fileName));
}

std::u16string FinalFileName(const std::u16string& name, TakenNames& names) {
  const std::size_t folderLength = names.albumFolder.size();
  std::u16string stem = CutUnits(name, folderLength < kMaxFolderAndName ? kMaxFolderAndName - folderLength : 0,
                                 LoneHighSurrogate::kKeep);

  std::u16string ext = kDefaultExt;
  if (IsPictureExt(stem)) {
    const std::size_t dot = stem.rfind(u'.');
    ext = stem.substr(dot);
    stem.erase(dot);
  }

  // A full path is the program's own; a name inside the album folder must fit one component.
  const bool fitBytes = !IsAbsoluteName(stem);
  std::u16string candidate = fitBytes ? FitNameBytes(stem, ext) + ext : stem + ext;
  if (!IsNameTaken(names, candidate)) return candidate;
  // The first free counter. Every one below the floor was found taken before, and names are only
  // added (the floors go when names change); the free one found may not be queued after all.
  // Names that differ only in A-Z take the same counters.
  unsigned& floor = names.counterFloor[FoldAz(stem + u'\0' + ext)];
  for (unsigned n = std::max(floor, 1u);; ++n) {
    const std::u16string counter = u"(" + NumberText(n) + u")";
    candidate = fitBytes ? FitNameBytes(stem, counter + ext) + counter + ext : stem + counter + ext;
    if (!IsNameTaken(names, candidate)) {
      floor = n;
      return candidate;
    }
  }
}

std::u16string FitNameBytes(const std::u16string& stem, const std::u16string& tail) {
  const std::size_t tailBytes = Utf8Length(tail);
  const std::size_t budget = tailBytes < kMaxNameBytes ? kMaxNameBytes - tailBytes : 0;
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < stem.size()) {
    const std::size_t bytes = CharBytes(stem, i);
    if (used + bytes > budget) break;
    used += bytes;
    i += CharUnits(stem, i);
  }
  return stem.substr(0, i);
}

std::size_t Utf8Length(const std::u16string& text) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < text.size(); i += CharUnits(text, i)) bytes += CharBytes(text, i);
  return bytes;
}

}  // namespace velkado
