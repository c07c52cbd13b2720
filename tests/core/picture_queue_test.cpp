// The picture list: three lists in step, and the file-name lookup with A-Z folded.
#include <gtest/gtest.h>

#include <string>

#include "core/picture_queue.h"

namespace velkado {
namespace {

TEST(PictureList, AppendKeepsTheListsInStepAndResetEmptiesThem) {
  PictureQueue pictures;
  pictures.albumFolder = u"/pics/京东/Shoe/";
  // Two addresses joined by a line break still make one picture: the count follows the calls, not
  // the addresses.
  AppendPicture(pictures, u"http://img/a.jpg\r\nhttp://img/b.jpg", u"1.jpg", u"");
  AppendPicture(pictures, u"http://img/c.jpg", u"2.jpg", u"Referer: x");
  EXPECT_EQ(PictureCount(pictures), 2);
  EXPECT_EQ(pictures.pictureUrls[1], u"http://img/c.jpg");
  EXPECT_EQ(pictures.fileNames[1], u"2.jpg");
  EXPECT_EQ(pictures.requestHeaders[1], u"Referer: x");

  ResetPictures(pictures);
  EXPECT_EQ(PictureCount(pictures), 0);
  // The count alone would not show that all three lists were emptied, so the other two are checked
  // by themselves.
  EXPECT_TRUE(pictures.fileNames.empty());
  EXPECT_TRUE(pictures.requestHeaders.empty());
  EXPECT_EQ(pictures.albumFolder, u"/pics/京东/Shoe/") << "only the lists are emptied";
}

TEST(PictureList, FindFileNameFoldsOnlyAsciiLettersAndNeedsEqualLengths) {
  PictureQueue pictures;
  // a.jpg and A.JPG are equal once folded; both stay in the list, and a lookup of either gives the
  // first, index 0.
  for (const char16_t* name : {u"a.jpg", u"A.JPG", u"b.png ", u"ä.jpg", u"Photo[1].Gif"}) {
    AppendPicture(pictures, u"http://img/x", name, u"");
  }
  const struct {
    const char16_t* name;
    std::int32_t index;
  } cases[] = {
      {u"A.JPG", 0},  {u"a.jpg", 0},        {u"b.png", -1},  {u"B.PNG ", 2}, {u"Ä.jpg", -1},
      {u"ä.JPG", 3},  {u"photo[1].gif", 4}, {u"a.jpg ", -1}, {u"", -1},
  };
  for (const auto& c : cases) {
    // -1 means not found. A trailing space has to match too, so b.png misses while B.PNG with the
    // space is found at 2. Ä does not match ä, because only A to Z are folded.
    EXPECT_EQ(FindFileName(pictures, c.name), c.index) << std::u16string(c.name).size();
  }
  EXPECT_EQ(FindFileName(PictureQueue{}, u"a.jpg"), -1);
}

}  // namespace
}  // namespace velkado
