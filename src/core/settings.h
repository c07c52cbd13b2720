#pragma once
// The persistent settings record. Texts stay fixed-width UTF-16 arrays, NUL-terminated inside
// their width, exactly as the file holds them, so a load and a save carry every code unit through.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/site_index.h"

namespace velkado {

// Option bits of NamingRules::saveFlags. Bits 14 and 15 mean nothing but are kept as read.
inline constexpr std::uint16_t FLAG_FIX_FORMAT = 0x0001;
inline constexpr std::uint16_t FLAG_FIX_ORDER = 0x0002;
inline constexpr std::uint16_t FLAG_NAMES_FILE = 0x0004;
inline constexpr std::uint16_t FLAG_THUNDER_ONLY = 0x0008;
inline constexpr std::uint16_t FLAG_OPEN_FOLDER = 0x0010;
inline constexpr std::uint16_t FLAG_TAOBAO_MAIN = 0x0020;
inline constexpr std::uint16_t FLAG_SKIP_DOWNLOADED = 0x0040;
inline constexpr std::uint16_t FLAG_YUPOO_LARGE = 0x0080;
inline constexpr std::uint16_t FLAG_DESC_ONLY = 0x0100;
// Set: gallery pictures only in their "/n0/" form, as before originals were fetched. The option
// "下载无水印原图" shows it inverted, so that every file written before it existed (where the
// bit is 0, and which earlier builds carry through unchanged) has the originals on.
inline constexpr std::uint16_t FLAG_NO_ORIGINALS = 0x0200;
// The picture sets of a product beyond its own gallery, each shown inverted in the same way, so
// that a file of an earlier build (bit 0) has them on: set, no album per colour
// ("获取颜色款式相册"), no description album ("获取商品详情图"), no main video ("下载主图视频").
inline constexpr std::uint16_t FLAG_NO_COLOUR_ALBUMS = 0x0400;
inline constexpr std::uint16_t FLAG_NO_DESCRIPTION = 0x0800;
inline constexpr std::uint16_t FLAG_NO_MAIN_VIDEO = 0x1000;
// Set: no product workbook after a download ("下载后生成商品表", shown inverted like the above).
inline constexpr std::uint16_t FLAG_NO_PRODUCT_SHEET = 0x2000;

inline constexpr std::size_t kNamingTextUnits = 40;   // per text of NamingRules, terminator included
inline constexpr std::size_t kHistoryCount = 5;        // entries per history list, newest first
inline constexpr std::size_t kHistoryTextUnits = 400;  // per history entry, terminator included

using NamingText = std::array<char16_t, kNamingTextUnits>;
using HistoryText = std::array<char16_t, kHistoryTextUnits>;
using HistoryList = std::array<HistoryText, kHistoryCount>;

struct DownloadLimits {
  std::uint16_t minSizeKB = 0;    // 0: no lower limit
  std::uint16_t maxSizeKB = 0;    // 0: no upper limit
  std::uint16_t threadCount = 0;  // 1 to 15 after a load
  std::uint16_t timeoutSec = 0;   // 10 or more after a load
};

struct NamingRules {
  NamingText namePrefix{};
  NamingText nameSuffix{};
  NamingText replaceFrom{};
  NamingText replaceTo{};
  NamingText folderPrefix{};
  NamingText folderSuffix{};
  std::uint16_t saveFlags = 0;
  std::uint8_t nameBase = 0;    // 0 description, 1 sequence number, 2 picture address
  std::uint8_t folderMode = 0;  // 0 folder named after the album, 1 no album folder
};

// How quickly JD's pages are read, so that a long list is not walled: a gap between page reads
// after the first few (0 paces nothing) and the wait after JD says "too frequent".
inline constexpr std::uint16_t kDefaultPageGapSec = 2;
inline constexpr std::uint16_t kLongestPageGapSec = 60;
inline constexpr std::uint16_t kDefaultWallWaitSec = 300;
inline constexpr std::uint16_t kLongestWallWaitSec = 3600;

struct ReadingPace {
  std::uint16_t pageGapSec = kDefaultPageGapSec;    // 0 to kLongestPageGapSec
  std::uint16_t wallWaitSec = kDefaultWallWaitSec;  // 1 to kLongestWallWaitSec
};

// Where the main window was and how large, in pixels, when it was last closed; a width or height
// of 0: never recorded, the desktop places the window.
struct WindowPlace {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};
// "最多页数": how many pages of a paged list (the buyers' pictures of a product, a shop's list)
// are read at most.
inline constexpr std::uint16_t kDefaultMaxPages = 5;
inline constexpr std::uint16_t kMostMaxPages = 50;

// "读取方式": when a product page is read through the built-in browser. The numbers are the
// settings file's.
enum class BrowserReading : std::uint8_t {
  Auto = 0,    // "自动": after the desktop and phone pages gave no gallery
  Always = 1,  // "总是经浏览器"
  Never = 2,   // "不用浏览器"
};

struct Settings {
  std::array<DownloadLimits, kSiteCount> downloadLimits{};
  std::array<NamingRules, kSiteCount> namingRules{};
  HistoryList urlHistory{};
  HistoryList folderHistory{};
  ReadingPace pace{};
  WindowPlace windowPlace{};
  std::uint16_t maxPages = kDefaultMaxPages;  // 1 to kMostMaxPages
  bool buyerPictures = false;                 // "下载买家晒图": an album of the buyers' pictures per product
  BrowserReading browserReading = BrowserReading::Auto;
  bool productFolders = false;  // "按商品分文件夹": a product's other albums inside its gallery's folder
};

// The text of a fixed-width field, up to its first NUL.
template <std::size_t N>
std::u16string FixedText(const std::array<char16_t, N>& field) {
  std::size_t length = 0;
  while (length < N && field[length] != u'\0') ++length;
  return std::u16string(field.data(), length);
}

// Stores at most N - 1 code units and zeroes the rest, so the field always ends in a NUL.
template <std::size_t N>
void SetFixedText(std::array<char16_t, N>& field, std::u16string_view text) {
  static_assert(N > 0);
  field.fill(u'\0');
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  for (std::size_t i = 0; i < length; ++i) field[i] = text[i];
}

}  // namespace velkado
