#pragma once
// The product workbook: sheet "商品", one row per product, and sheet "图片", one row per picture
// with a small picture of it, each with a frozen header row and a filter. Written whole under a
// temporary name beside the final one and renamed only once complete.
#include <ctime>
#include <string>
#include <vector>

#include "sheet/sheet_records.h"

namespace velkado {

class ThumbnailSpool;

// "<folder>商品表-<YYYYMMDD-HHMMSS>.xlsx" at local time `now`, with "-2", "-3" ... before ".xlsx"
// while a file of that name is there. `folder` ends with "/".
std::u16string WorkbookPathIn(const std::u16string& folder, std::time_t now);

// Writes the workbook of `products` to `path`; the file links are relative to its folder. False,
// with no file under `path` made, when it could not be written whole.
bool WriteProductWorkbook(const std::vector<SheetProduct>& products, ThumbnailSpool& thumbnails,
                          const std::u16string& path);

}  // namespace velkado
