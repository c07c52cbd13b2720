#pragma once
// The words and numbers of the workbook's cells, apart from the file format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sheet/sheet_records.h"

namespace velkado {

// What a product's albums came to.
struct ProductCounts {
  std::int32_t main = 0, colour = 0, description = 0, buyer = 0;  // pictures whole on disk, by album kind
  bool video = false;
  std::int32_t failed = 0, notFetched = 0;
};
ProductCounts CountsOf(const SheetProduct& product);

// "完成", "部分：2张失败", "失败：…" or "未读取：…".
std::u16string ProductStatus(const SheetProduct& product);
// "完成", "已有", "失败：…" or "未下载".
std::u16string PictureStatus(const SheetPicture& picture);
// "主图", "SKU图：黑色" (the colour in the album's name), "详情图", "视频".
std::u16string AlbumWord(const SheetAlbum& album, const SheetPicture& picture);

// Columns a text takes in a spreadsheet: two for a wide (Chinese) character, one for others; the
// longest line of a text of several.
std::size_t DisplayWidth(const std::u16string& text);

// The file's path relative to the workbook's folder (which ends with "/"), or as it is when it
// lies elsewhere.
std::u16string RelativeTo(const std::u16string& folder, const std::u16string& file);

}  // namespace velkado
