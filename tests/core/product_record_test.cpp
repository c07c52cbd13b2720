// "商品记录.tsv": which products a save folder has whole, merged and read back defensively.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/product_record.h"
#include "temp_folder.h"

namespace velkado {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TEST(ProductRecord, AddsReplacesAndReadsBackOnlyWellFormedLines) {
  const std::string header = "商品编号\t时间\t相册\t图片\t状态\n";
  // Two good lines, the first ending in a carriage return, stand among lines that must be dropped:
  // plain text, empty fields and a 23-digit number.
  const std::string old = header + "100\t2026-12-01 10:00:00\t2\t9\t完成\r\n" +
                          "garbage line\n\t\t\n" + "200\t2026-12-01 10:01:00\t1\t5\t完成\n" +
                          "12345678901234567890123\tnot a number we write\n";
  const std::string merged = AddDoneProducts(old, {{u"200", u"2026-12-16 12:00:00", 3, 14},
                                                   {u"300", u"2026-12-16 12:00:01", 1, 6}});
  // The malformed lines and the carriage return are gone. Product 200 has a single line with the
  // new time and counts, while 100 keeps its old values.
  EXPECT_EQ(merged, header + "100\t2026-12-01 10:00:00\t2\t9\t完成\n" + "200\t2026-12-16 12:00:00\t3\t14\t完成\n" +
                        "300\t2026-12-16 12:00:01\t1\t6\t完成\n");
  EXPECT_EQ(DoneProductNumbers(merged), (std::unordered_set<std::u16string>{u"100", u"200", u"300"}));
  EXPECT_TRUE(DoneProductNumbers("").empty());
  // The length is given because the text starts with a null character, which would otherwise end
  // it at once.
  EXPECT_TRUE(DoneProductNumbers(std::string("\0\xFF\t1\n", 5)).empty());

  TempFolder folder;
  // A folder without a record reads as no products.
  EXPECT_TRUE(ReadDoneProducts(folder.Folder()).empty());
  ASSERT_TRUE(RecordDoneProducts(folder.Folder(), {{u"7", RecordTimeNow(), 1, 2}}));
  ASSERT_TRUE(RecordDoneProducts(folder.Folder(), {{u"8", RecordTimeNow(), 1, 3}}));
  // The second call merged with the file, so product 7 is still there.
  EXPECT_EQ(ReadDoneProducts(folder.Folder()), (std::unordered_set<std::u16string>{u"7", u"8"}));
  // The form is that of 2026-12-01 10:00:00, which has 19 characters.
  EXPECT_EQ(RecordTimeNow().size(), 19u);
}

}  // namespace
}  // namespace velkado
