#pragma once
// File and folder names of the pictures an album saves: composed from the user's naming rules of
// the current settings slot and from facts about the album and the picture.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "core/album_record.h"
#include "core/settings.h"

namespace velkado {

// Linux limits one name component to 255 bytes of its UTF-8 form.
inline constexpr std::size_t kMaxNameBytes = 255;
// The name part of a picture's file name, together with albumFolder, stays within this many
// characters (before the extension and the counter).
inline constexpr std::size_t kMaxFolderAndName = 250;

// Who made a picture's description. Only the program's own descriptions may be a full path that
// is used as the file name unchanged; a description taken from a page is always cleaned.
enum class DescriptionOrigin { Page, Program };

struct PictureFacts {
  std::u16string description;      // the name the page gives the picture
  std::u16string address;          // the address to fetch (may carry CR LF and a fallback)
  std::int32_t pictureNumber = 1;  // pictures already queued for the album + 1
  AlbumRecord album;
  std::int32_t checkedCount = 0;  // albums chosen for the job (?6)
  std::int32_t albumCount = 0;    // albums in the list (?7)
  std::u16string siteFolder;      // ?8
  DescriptionOrigin origin = DescriptionOrigin::Page;
};

// The file names an album has given so far, so that none is given twice (A-Z folded). An album
// can name 65,535 pictures, many of one name: looking a name up must not scan them.
struct TakenNames {
  std::u16string albumFolder;  // ends with "/"
  std::unordered_map<std::u16string, std::size_t> firstOf;  // folded name -> its first picture
  // Per name FinalFileName counted for (A-Z folded), a counter below which every "(n)" is taken.
  std::unordered_map<std::u16string, unsigned> counterFloor;
  std::size_t count = 0;  // names given
};
void TakeName(TakenNames& names, const std::u16string& fileName);
bool IsNameTaken(const TakenNames& names, const std::u16string& fileName);

// A name that begins with "/" is a full path, not a name inside albumFolder.
bool IsAbsoluteName(const std::u16string& name);

// True when the part from the last "." on, with A-Z lower-cased, is .jpeg .jpg .bmp .gif .png or .tif.
bool IsPictureExt(const std::u16string& name);

// Prefix + base + suffix with the escapes ?1 to ?9 replaced, the user's replacement list applied
// and the result cleaned (time stamp when nothing is left): one name component, never a path,
// unless it is a full path the program itself made (DescriptionOrigin::Program).
std::u16string BuildPictureName(const PictureFacts& facts, const NamingRules& rules);

// The album's folder component (?1, ?3 and ?9 replaced, cleaned, at most kMaxNameBytes bytes);
// empty when the album gets no folder of its own.
std::u16string BuildAlbumFolder(const AlbumRecord& album, const NamingRules& rules);

// The album's folder under the site folder. As BuildAlbumFolder, unless `perProduct` ("按商品分文件夹"):
// then the albums beside a product's gallery ("【红色】<title>", "【详情】<title>", "【晒图】<title>")
// go into the gallery's folder, each in a subfolder named by what is in its brackets:
// "<title>/红色", "<title>/详情", "<title>/晒图". Empty when the album gets no folder of its own.
std::u16string AlbumFolderPath(const AlbumRecord& album, const NamingRules& rules, bool perProduct);

// The file name `name` is saved under in the album that gave `names` so far: cut to the length
// limit against albumFolder, with its picture extension (".jpg" when it has none) and a "(n)"
// counter when the album already gave the same name (A-Z folded). A name inside the album folder
// is also kept within kMaxNameBytes bytes, extension and counter intact. Notes in `names` which
// counters are taken, so many pictures of one name cost no more than others; the name itself is
// taken by TakeName.
std::u16string FinalFileName(const std::u16string& name, TakenNames& names);

// `stem` cut at a character boundary so that stem + tail takes at most kMaxNameBytes bytes in UTF-8.
std::u16string FitNameBytes(const std::u16string& stem, const std::u16string& tail);

// Bytes of the UTF-8 form ToUtf8 gives (a lone surrogate becomes U+FFFD, three bytes).
std::size_t Utf8Length(const std::u16string& text);

}  // namespace velkado
