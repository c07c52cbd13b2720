#include "ui/grid_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace velkado {
namespace {

// A list grid as the window shows it: number, name, count ("%4u"), remark.
const std::vector<std::vector<std::u16string>> kRows = {
    {u"0001", u"ABC 相机", u"  12", u""},
    {u"0002", u"手机 abc", u"   3", u""},
    {u"0003", u"耳机", u"  12", u"私密相册"},
    {u"0004", u"Ａｂｃ 全角", u"   1", u""},
};

int Find(int startRow, const std::u16string& keyword, bool downwards, bool ignoreCase = true, bool wholeText = false) {
  const CellTextReader cell = [](int row, int column) { return kRows.at(row).at(column); };
  return FindGridRow(static_cast<int>(kRows.size()), 4, cell, startRow, {keyword, downwards, ignoreCase, wholeText});
}

TEST(GridSearch, NextAndPreviousGoRoundTheEnds) {
  const int none = static_cast<int>(kRows.size());  // nothing selected
  struct Case {
    std::u16string keyword;
    int start;
    bool downwards;
    int found;
  };
  const Case cases[] = {
      {u"abc", none, true, 0},                          // from nothing: the first match from the top
      {u"abc", 0, true, 1},     {u"abc", 1, true, 0},   // after the last match: from the top again
      {u"abc", none, false, 1},                         // upwards from nothing: the last match
      {u"abc", 1, false, 0},    {u"abc", 0, false, 1},  // before the first match: from the bottom again
      {u"耳机", 2, true, 2},                            // a single match is found again from itself
      {u"耳机", 2, false, 2},   {u"没有", none, true, -1}, {u"没有", none, false, -1},
      {u"全角", 1, false, 3},                           // the wrap upwards starts at the very last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << (c.downwards ? " down" : " up") << " " << c.found);
    EXPECT_EQ(Find(c.start, c.keyword, c.downwards), c.found);
  }
}

TEST(GridSearch, CaseAndWholeTextOptions) {
  const int none = static_cast<int>(kRows.size());
  struct Case {
    std::u16string keyword;
    bool ignoreCase, wholeText;
    int found;
  };
  const Case cases[] = {
      {u"abc", true, false, 0},                                // "ABC 相机" without "区分大小写"
      {u"abc", false, false, 1},                               // with it only the lower-case name
      {u"ABC", false, false, 0}, {u"ａｂｃ", true, false, 3},  // full-width letters have a case too
      {u"12", true, false, 0},                                 // the count "  12" holds 12
      {u"12", true, true, -1},                                 // but is not 12 as a whole
      {u"  12", true, true, 0},  {u"私密相册", true, true, 2}, {u"相机", true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ignoreCase << c.wholeText << " " << c.found);
    EXPECT_EQ(Find(none, c.keyword, true, c.ignoreCase, c.wholeText), c.found);
  }
}

TEST(GridSearch, LowerTextFoldsLettersOfEveryScript) {
  EXPECT_EQ(LowerText(u"ABC Ünï ΣΑΣ ДОМ ＡＢ 京东"), u"abc ünï σασ дом ａｂ 京东");
  EXPECT_EQ(LowerText(u"\U0001D400"), u"\U0001D400");  // outside the basic plane: as it is
}

TEST(GridSearch, AnEmptyGridFindsNothing) {
  const CellTextReader cell = [](int, int) { return std::u16string(u"x"); };
  EXPECT_EQ(FindGridRow(0, 4, cell, 0, {u"x", true, true, false}), -1);
}

}  // namespace
}  // namespace velkado
