// Picture and album folder names from hostile descriptions, addresses, album names and naming
// rules with their ?1 to ?9 escapes. Whatever comes in, each name is one component inside the
// album folder: no separator, not "." or "..", no control character, at most 255 bytes.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "download/naming.h"
#include "fuzz_fields.h"

using namespace velkado;

namespace {

void CheckComponent(const std::u16string& name, const char* what) {
  if (name.empty() || name == u"." || name == u"..") fuzz::Fail(what);
  for (const char16_t c : name) {
    if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) fuzz::Fail(what);
  }
  if (Utf8Length(name) > kMaxNameBytes) fuzz::Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> f = fuzz::TextFields(data, size);
  f.resize(11);
  // Field 10: nameBase folderMode pictureNumber listIndex reviewValue spareValue checked albums.
  std::istringstream numbers(ToUtf8(f[10]));
  long long n[8] = {};
  for (long long& v : n) numbers >> v;
  const auto i32 = [](long long v) { return static_cast<std::int32_t>(v); };

  PictureFacts facts;
  facts.description = f[0];
  facts.address = f[1];
  facts.album.name = f[2];
  facts.siteFolder = f[3];
  facts.pictureNumber = i32(n[2]);
  facts.album.listIndex = i32(n[3]);
  facts.album.reviewValue = i32(n[4]);
  facts.album.spareValue = i32(n[5]);
  facts.checkedCount = i32(n[6]);
  facts.albumCount = i32(n[7]);

  NamingRules rules;
  SetFixedText(rules.namePrefix, f[4]);
  SetFixedText(rules.nameSuffix, f[5]);
  SetFixedText(rules.replaceFrom, f[6]);
  SetFixedText(rules.replaceTo, f[7]);
  SetFixedText(rules.folderPrefix, f[8]);
  SetFixedText(rules.folderSuffix, f[9]);
  rules.nameBase = static_cast<std::uint8_t>(n[0]);
  rules.folderMode = static_cast<std::uint8_t>(n[1]);

  const std::u16string folder = BuildAlbumFolder(facts.album, rules);
  if (!folder.empty()) CheckComponent(folder, "album folder");
  // One folder per product: a colour's album is at most two components deep.
  AlbumRecord colour = facts.album;
  colour.kind = AlbumKind::ColourGallery;
  const std::u16string nested = AlbumFolderPath(colour, rules, true);
  const std::size_t slash = nested.find(u'/');
  if (slash == std::u16string::npos) {
    if (!nested.empty()) CheckComponent(nested, "album folder");
  } else {
    CheckComponent(nested.substr(0, slash), "product folder");
    CheckComponent(nested.substr(slash + 1), "album folder inside its product's");
  }

  const std::u16string name = BuildPictureName(facts, rules);
  TakenNames names;
  names.albumFolder = u"/save/" + (folder.empty() ? u"" : folder + u"/");
  const std::u16string first = FinalFileName(name, names);
  CheckComponent(first, "picture name");
  TakeName(names, first);
  CheckComponent(FinalFileName(name, names), "picture name with a counter");
  return 0;
}
