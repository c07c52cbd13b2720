/*
 * Checks the texts and layout numbers worked out for the album list and its preview grid. Each
 * test fills a record or picks plain numbers, calls one function and compares the result, so no
 * window is needed and the tests share no state. List rows get six texts from a record and a row
 * number. The preview turns an index into a cell with a column count that a separate function
 * derives from the widths.
 */
#include "core/album_cells.h"

#include <gtest/gtest.h>

namespace velkado {
namespace {

TEST(AlbumCells, ListRowTextsFollowCountAndRemarkRules) {
  struct Case {
    std::int32_t count;
    std::uint32_t flags;
    std::u16string countText, remark;
  };
  // Flags with the top bit set show their lower 31 bits in decimal, padded to eight digits:
  // 0x80000005 gives 00000005, and 0xFFFFFFFF gives ten digits uncut. Otherwise 3 reads as
  // encrypted, and the value 2 wins over 4, so 6 reads like 2. A count of -1 means unknown; the
  // others are padded to four places.
  const Case cases[] = {
      {-1, 0, u"未知", u""},
      {7, 0, u"   7", u""},
      {12345, 0, u"12345", u""},
      {0, 3, u"   0", u"加密相册"},
      {1, 2, u"   1", u"私密相册"},
      {1, 6, u"   1", u"私密相册"},
      {1, 4, u"   1", u"好友可见"},
      {1, 8, u"   1", u""},
      {1, 0x80000005u, u"   1", u"00000005"},
      {1, 0xFFFFFFFFu, u"   1", u"2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    AlbumRecord album;
    album.name = u"相机";
    album.pictureCount = c.count;
    album.accessFlags = c.flags;
    const auto texts = ListRowTexts(12, album);
    EXPECT_EQ(texts[0], u"0012");
    EXPECT_EQ(texts[1], u"相机");
    EXPECT_EQ(texts[2], c.countText);
    EXPECT_EQ(texts[3], c.remark);
    EXPECT_EQ(texts[4], u"");
    EXPECT_EQ(texts[5], u"");
  }
  EXPECT_EQ(RowNumberText(1), u"0001");
  EXPECT_EQ(RowNumberText(12345), u"12345");
}

TEST(AlbumCells, NamesAreCutToEightyCharactersWithoutSplittingAPair) {
  std::u16string eightyOne(81, u'名');
  CutShownName(eightyOne);
  EXPECT_EQ(eightyOne, std::u16string(80, u'名'));

  std::u16string eighty(80, u'a');
  CutShownName(eighty);
  EXPECT_EQ(eighty.size(), 80u);

  // A character outside the basic plane across the cut goes whole.
  std::u16string pair = std::u16string(79, u'a') + u"\U0001F600" + u"b";
  CutShownName(pair);
  EXPECT_EQ(pair, std::u16string(79, u'a'));
}

TEST(AlbumCells, PreviewCellsFillRowsOfSixAndFilterIsExact) {
  EXPECT_EQ(PreviewCell(0, 6).row, 0);
  EXPECT_EQ(PreviewCell(5, 6).column, 5);
  EXPECT_EQ(PreviewCell(6, 6).row, 1);
  EXPECT_EQ(PreviewCell(6, 6).column, 0);
  // The index starts at 0 but the number shown starts at 1.
  EXPECT_EQ(PreviewCellText(0, u"相机"), u"1.相机");

  EXPECT_TRUE(PassesFilter(u"ABC", u""));
  EXPECT_TRUE(PassesFilter(u"xabcx", u"abc"));
  EXPECT_FALSE(PassesFilter(u"ABC", u"abc"));
}

TEST(AlbumCells, APreviewRowHoldsTheCellsItsWidthFits) {
  struct Case {
    int width, cellWidth, columns;
  };
  // Whole cells are counted, with at least one: 783 / 129 gives 6 and 773 / 129 gives 5. A cell
  // width of 0 must not reach the division.
  const Case cases[] = {
      {783, 129, 6},   // the old fixed window
      {774, 129, 6},   // exactly six
      {773, 129, 5},   // a pixel short of six
      {1880, 129, 14},
      {60, 129, 1},    // narrower than one cell: still one to a row
      {0, 129, 1},
      {500, 0, 1},     // no cell width known yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(PreviewColumnsFitting(c.width, c.cellWidth), c.columns);
  }
}

}  // namespace
}  // namespace velkado
