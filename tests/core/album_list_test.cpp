// The album list: cleaned, unique names, list positions, and emptying.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/album_list.h"

namespace velkado {
namespace {

// The name is taken by value and moved in; the address is fixed, so only the names tell these
// albums apart.
AlbumRecord Album(std::u16string name) {
  AlbumRecord record;
  record.name = std::move(name);
  record.pageUrl = u"http://item.jd.com/100.html";
  return record;
}

// Reads through AlbumCount and AlbumAt in list order, so a comparison checks the order along with
// the names.
std::vector<std::u16string> Names(const AlbumList& list) {
  std::vector<std::u16string> names;
  for (std::int32_t i = 0; i < AlbumCount(list); ++i) names.push_back(AlbumAt(list, i).name);
  return names;
}

// Fourteen digits is the shape of a time from year to second, as in 20260102030405. Only the shape
// is checked, because the clock decides the value.
bool IsTimeStamp(const std::u16string& text) {
  if (text.size() != 14) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

TEST(AlbumList, RepeatedNamesAreNumbered) {
  AlbumList list;
  // AddAlbum returns the new count, so the album just added sits at the returned value minus one.
  EXPECT_EQ(AddAlbum(list, Album(u"Shoe")), 1);
  EXPECT_EQ(AddAlbum(list, Album(u"Shoe")), 2);
  EXPECT_EQ(AddAlbum(list, Album(u"  Shoe. ")), 3) << "cleaned before the comparison";
  EXPECT_EQ(AddAlbum(list, Album(u"shoe")), 4);
  EXPECT_EQ(AddAlbum(list, Album(u"Shoe (1)")), 5);
  // The number goes after the whole cleaned name and rises until the result is free: the third
  // Shoe finds Shoe (1) taken and becomes Shoe (2), while an added Shoe (1) becomes Shoe (1) (1).
  // Case counts, so shoe stays as given.
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"Shoe", u"Shoe (1)", u"Shoe (2)", u"shoe", u"Shoe (1) (1)"}));

  EXPECT_TRUE(AlbumNameExists(list, u"Shoe (2)"));
  EXPECT_FALSE(AlbumNameExists(list, u"SHOE"));
  EXPECT_FALSE(AlbumNameExists(list, u"Shoe (2"));
}

// Every front end names the album folder from the record, so the record holds the shown name.
TEST(AlbumList, LongNamesAreCutToWhatTheGridShowsBeforeTheDuplicateCheck) {
  AlbumList list;
  const std::u16string first80(80, u'长');
  AddAlbum(list, Album(first80 + u"红色"));
  AddAlbum(list, Album(first80 + u"蓝色"));
  AddAlbum(list, Album(std::u16string(79, u'长') + u"\U0001F4F7"));  // a pair across the cut goes whole
  // Both 82-character names are cut to the same 80, so the second gets a suffix and ends at 84:
  // the cut comes first and the suffix is not cut off. The third has 81 code units with the pair
  // at places 80 and 81, so it stops at 79.
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{first80, first80 + u" (1)", std::u16string(79, u'长')}));
}

TEST(AlbumList, AddedRecordIsACopyWithItsPlaceAndNoThumbnail) {
  AlbumList list;
  AlbumRecord given = Album(u"a/b");
  given.coverUrl = u"http://img/1.jpg";
  given.pictureCount = 12;
  given.accessFlags = 0x80000005u;
  given.reviewValue = 4;
  given.spareValue = 5;
  // Stale values for place and thumbnail, which the add must replace with the real index and -1.
  given.listIndex = 99;
  given.thumbIndex = 7;
  const AlbumRecord copy = given;

  // A first album makes the expected index 1, which a field left at zero could not match by
  // chance.
  AddAlbum(list, Album(u"first"));
  EXPECT_EQ(AddAlbum(list, given), 2);

  const AlbumRecord& added = AlbumAt(list, 1);
  EXPECT_EQ(added.name, u"ab");
  EXPECT_EQ(added.pageUrl, copy.pageUrl);
  EXPECT_EQ(added.coverUrl, copy.coverUrl);
  EXPECT_EQ(added.pictureCount, 12);
  EXPECT_EQ(added.accessFlags, 0x80000005u);
  EXPECT_EQ(added.reviewValue, 4);
  EXPECT_EQ(added.spareValue, 5);
  EXPECT_EQ(added.listIndex, 1);
  EXPECT_EQ(added.thumbIndex, -1);
  EXPECT_EQ(AlbumAt(list, 0).listIndex, 0);
  EXPECT_EQ(given.name, copy.name) << "the given record is not changed";
  EXPECT_EQ(given.thumbIndex, 7);

  AlbumRecord fresh;
  EXPECT_EQ(fresh.pictureCount, -1);
  EXPECT_EQ(fresh.accessFlags, 0u);
}

TEST(AlbumList, NamesThatCleanToNothingOrTooMuchBecomeTheTime) {
  // The length is judged before the cut to 80: 1000 characters give the time, while the 999
  // further down are kept and cut.
  for (const std::u16string& name : {std::u16string(), std::u16string(u"   "), std::u16string(u"\\/:*?\"<>|"),
                                     std::u16string(u". ."), std::u16string(1000, u'x')}) {
    SCOPED_TRACE(name.size());
    AlbumList list;
    AddAlbum(list, Album(name));
    EXPECT_TRUE(IsTimeStamp(AlbumAt(list, 0).name)) << AlbumAt(list, 0).name.size();
  }
  // Only dots are kept as ideographic full stops, not replaced by the time.
  AlbumList list;
  AddAlbum(list, Album(u"..."));
  EXPECT_EQ(AlbumAt(list, 0).name, u"。。。");
  // Just under the limit stays a name, then takes the shown length.
  AddAlbum(list, Album(std::u16string(999, u'x')));
  EXPECT_EQ(AlbumAt(list, 1).name, std::u16string(80, u'x'));
}

TEST(AlbumList, ClearEmptiesAndTheNextAlbumStartsAgainAtZero) {
  AlbumList list;
  ClearAlbums(list);
  EXPECT_EQ(AlbumCount(list), 0);

  AddAlbum(list, Album(u"Shoe"));
  AddAlbum(list, Album(u"Shoe"));
  ClearAlbums(list);
  EXPECT_EQ(AlbumCount(list), 0);
  // The name must be free again after a clear, or the next Shoe would become Shoe (1).
  EXPECT_FALSE(AlbumNameExists(list, u"Shoe"));

  EXPECT_EQ(AddAlbum(list, Album(u"Shoe")), 1);
  EXPECT_EQ(AlbumAt(list, 0).name, u"Shoe");
  EXPECT_EQ(AlbumAt(list, 0).listIndex, 0);
}

}  // namespace
}  // namespace velkado
