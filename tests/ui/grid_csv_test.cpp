/*
 * Checks the grid's CSV export from the inside out: how one cell is escaped, how rows join into
 * GBK bytes, and how those bytes replace a file on disk.
 */
#include "ui/grid_csv.h"

#include <gtest/gtest.h>

#include "core/temp_folder.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(GridCsv, FieldsStayOneCellWhateverTheyHold) {
  struct Case {
    std::u16string text, field;
  };
  // Quoting is expected only where needed: a comma, quote or line break wraps the field and
  // doubles inner quotes, while leading spaces stay bare. A formula start gets an apostrophe and
  // quotes even without a comma, so +1 becomes "'+1".
  const Case cases[] = {
      {u"相机", u"相机"},
      {u"a,b", u"\"a,b\""},
      {u"5\" 屏", u"\"5\"\" 屏\""},
      {u"it's", u"it's"},  // an apostrophe is an ordinary character
      {u"  12", u"  12"},
      {u"line\nbreak", u"\"line\nbreak\""},
      {u"", u""},
      // What a spreadsheet would run as a formula is kept as text.
      {u"=HYPERLINK(\"x\")", u"\"'=HYPERLINK(\"\"x\"\")\""},
      {u"+1", u"\"'+1\""},
      {u"-1", u"\"'-1\""},
      {u"@a", u"\"'@a\""},
      {u"\t=1", u"\"'\t=1\""},  // a spreadsheet may drop the TAB and run the rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(CsvField(c.text), c.field);
  }
}

TEST(GridCsv, RowsAreGbkLinesWithAFinalCommaAndCrLf) {
  const GridTexts rows = {
      {u"0001", u"a,b", u"  12", u"", u"", u""},
      {u"0002", u"京东 \"新\" it's", u"未知", u"私密相册", u"", u""},
  };
  // A comma follows each field, the last included, so three empty cells after "  12" leave four
  // commas in a row.
  const std::string expected =
      ToGbk(u"0001,\"a,b\",  12,,,,\r\n") + ToGbk(u"0002,\"京东 \"\"新\"\" it's\",未知,私密相册,,,\r\n");
  EXPECT_EQ(GridCsvBytes(rows), expected);
  EXPECT_EQ(GridCsvBytes({}), "");
}

TEST(GridCsv, TheFileIsReplacedAndAFolderThatIsNotThereFailsQuietly) {
  test::TempFolder temp;
  const std::string path = (temp.Path() / "albums.csv").string();
  // The old text outlasts the new 12-byte row, so a write that failed to truncate would leave a
  // visible tail.
  test::WriteBytes(temp.Path() / "albums.csv", "old content that is longer");
  ASSERT_TRUE(WriteGridCsv(path, {{u"0001", u"相机"}}));
  EXPECT_EQ(test::ReadBytes(temp.Path() / "albums.csv"), ToGbk(u"0001,相机,\r\n"));
  ASSERT_TRUE(WriteGridCsv(path, {}));
  EXPECT_EQ(test::ReadBytes(temp.Path() / "albums.csv"), "");
  EXPECT_FALSE(WriteGridCsv((temp.Path() / "missing" / "a.csv").string(), {{u"x"}}));
}

}  // namespace
}  // namespace velkado
