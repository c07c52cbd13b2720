#pragma once
// "商品记录.tsv" in the site folder of a save folder: the products whose albums all completed
// there, so that a later list into the same folder reads none of their pages again. UTF-8, one
// product a line after a header: number, time, albums, pictures, status, TAB between them.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velkado {

inline constexpr char16_t kProductRecordName[] = u"商品记录.tsv";

struct DoneProduct {
  std::u16string number;  // the product's number (its sku)
  std::u16string time;    // "YYYY-MM-DD HH:MM:SS", local time
  std::int32_t albums = 0;
  std::int32_t pictures = 0;
};

// The numbers the record's text names as done; lines it cannot read are passed over.
std::unordered_set<std::u16string> DoneProductNumbers(std::string_view recordText);

// The record's text with `done` added; a product named again takes its new line in its old place.
std::string AddDoneProducts(std::string_view recordText, const std::vector<DoneProduct>& done);

// The record in `siteFolder` (a save folder's "京东/", ending in "/").
std::unordered_set<std::u16string> ReadDoneProducts(const std::u16string& siteFolder);
// Adds `done` to it, writing the file whole; false when it cannot be written.
bool RecordDoneProducts(const std::u16string& siteFolder, const std::vector<DoneProduct>& done);

// Now, as the record writes it.
std::u16string RecordTimeNow();

}  // namespace velkado
