/*
 * Checks how naming rules turn page texts, addresses and album data into picture file names, album
 * folders and the sample path of the file-name dialog. A picture name takes two steps:
 * BuildPictureName applies the rules, then FinalFileName fits the result to the folder's length
 * and to the names already used. TakenNames is the state shared by the pictures of one album; a
 * name counts as used only after TakeName, so each name must be taken before the next one is asked
 * for. Folder names take a path of their own through BuildAlbumFolder and AlbumFolderPath.
 */
#include "download/naming.h"
#include "download/naming_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>


#include "text/code_page.h"

namespace velkado {
namespace {

// Naming rules as plain strings, so that a case names just the fields it changes. Designated
// initialisers must follow the order of the members, so moving a member breaks the cases that use
// it.
struct Rules {
  std::u16string prefix{};
  std::u16string suffix{};
  std::u16string replaceFrom{};
  std::u16string replaceTo{};
  std::u16string folderPrefix{};
  std::u16string folderSuffix{};
  // 0 takes the description, 1 the picture number and 2 the last part of the address; the unknown
  // value 7 in the cases below gives the number too.
  std::uint8_t nameBase = 0;
  // 0 puts the album name between folder prefix and suffix, 1 leaves it out. With 1 and neither of
  // them set the folder name is empty, which callers must be ready for.
  std::uint8_t folderMode = 0;

  // Fields not set here, such as saveFlags, keep the defaults of NamingRules.
  NamingRules NamingRulesOf() const {
    NamingRules set;
    SetFixedText(set.namePrefix, prefix);
    SetFixedText(set.nameSuffix, suffix);
    SetFixedText(set.replaceFrom, replaceFrom);
    SetFixedText(set.replaceTo, replaceTo);
    SetFixedText(set.folderPrefix, folderPrefix);
    SetFixedText(set.folderSuffix, folderSuffix);
    set.nameBase = nameBase;
    set.folderMode = folderMode;
    return set;
  }
};

// The index counts from zero but names show it from one: index 4 appears as 5 for ?3 and as 0005
// for ?9.
AlbumRecord Album(const std::u16string& name, std::int32_t listIndex = 0) {
  AlbumRecord album;
  album.name = name;
  album.listIndex = listIndex;
  return album;
}

PictureFacts Facts(const std::u16string& description, const std::u16string& address, std::int32_t number,
                   const AlbumRecord& album) {
  PictureFacts facts;
  facts.description = description;
  facts.address = address;
  facts.pictureNumber = number;
  facts.album = album;
  // These fixed values are what ?6, ?7 and ?8 show: 2, 3 and 京东. The slash of the site folder does
  // not reach the name.
  facts.checkedCount = 2;
  facts.albumCount = 3;
  facts.siteFolder = u"京东/";
  return facts;
}

// The final name of one picture in an album that has already queued `queued`.
std::u16string NameIn(const PictureFacts& facts, const Rules& rules, const std::vector<std::u16string>& queued,
                      const std::u16string& albumFolder = u"/save/京东/abc/") {
  // The names are built afresh on each call and the result is not taken, so one case cannot
  // influence another.
  TakenNames names;
  names.albumFolder = albumFolder;
  for (const std::u16string& name : queued) TakeName(names, name);
  return FinalFileName(BuildPictureName(facts, rules.NamingRulesOf()), names);
}

// Needed for text such as 😀, which takes two char16_t units and so cannot go through the string
// constructor that repeats a single unit.
std::u16string Repeat(const std::u16string& piece, std::size_t times) {
  std::u16string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

struct NameCase {
  // Becomes part of the test's name, so it must be unique in its table and hold no spaces or
  // punctuation.
  const char* label;
  Rules rules;
  std::u16string description;
  std::u16string address;
  std::int32_t number;
  AlbumRecord album;
  std::vector<std::u16string> queued;
  // Empty stands for the short default folder chosen in the test body.
  std::u16string albumFolder;
  std::u16string expected;
};

class PictureNaming : public ::testing::TestWithParam<NameCase> {};

// Escapes are replaced one after another over the whole text, so an inserted value can itself hold
// a later one. With prefix "?1_" and the album "a?2b", ?1 first gives "a?2b_", then ?2 turns into
// picture number 3, and the name is "a3b_3.jpg".
TEST_P(PictureNaming, GivesTheExpectedFileName) {
  const NameCase& c = GetParam();
  // Replace texts are lists split at "|" when both have the same number of items: "a|b" to "x|y"
  // turns "ab" into "xy". With unequal numbers the whole text is searched for as it stands, so
  // "a|b" to "x" turns "a|b-ab" into "x-ab".
  const std::u16string name = NameIn(Facts(c.description, c.address, c.number, c.album), c.rules, c.queued,
                                     c.albumFolder.empty() ? u"/save/京东/abc/" : c.albumFolder);
  EXPECT_EQ(ToUtf8(name), ToUtf8(c.expected));
}

// Folder paths of exactly 240 and 250 characters, slashes included. Folder and name share 254
// characters before a counter is added: 240 leave ten for the name and four for ".jpg", and 250
// leave just the extension. The counter comes on top, so "(2).jpg" after the longer folder reaches
// 257. The byte limit of 255 does include the counter: 83 three-byte characters fit with ".jpg",
// but only 82 with "(1).png".
const std::u16string kFolder240 = u"/" + std::u16string(238, u'f') + u"/";
const std::u16string kFolder250 = u"/" + std::u16string(248, u'f') + u"/";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureNaming,
    ::testing::Values(
        NameCase{"NumberBase", {.nameBase = 1}, u"主图_3", u"http://a/b.png", 3, Album(u"abc"), {}, {}, u"3.jpg"},
        NameCase{"UnknownBaseIsTheNumber", {.nameBase = 7}, u"d", u"http://a/b.png", 4, Album(u"abc"), {}, {},
                 u"4.jpg"},
        NameCase{"DescriptionWithZeroPaddedListNumber", {.suffix = u"_?9"}, u"主图_1", u"http://a/b.jpg", 1,
                 Album(u"abc", 4), {}, {}, u"主图_1_0005.jpg"},
        NameCase{"EmptyCleanedDescriptionFallsBackToTheAlbumName", {}, u"?*|", u"", 1, Album(u"abc"), {}, {},
                 u"abc.jpg"},
        NameCase{"AddressBaseKeepsItsPictureExtension", {.nameBase = 2}, u"", u"http://h/x/abc.PNG", 1,
                 Album(u"abc"), {}, {}, u"abc.PNG"},
        NameCase{"AddressBaseCountsDuplicatesIgnoringCase", {.nameBase = 2}, u"", u"http://h/y/abc.png", 2,
                 Album(u"abc"), {u"abc.PNG"}, {}, u"abc(1).png"},
        NameCase{"QueryIsCleanedAndGetsTheDefaultExtension", {.nameBase = 2}, u"", u"http://h/p.jpg?x=1", 1,
                 Album(u"abc"), {}, {}, u"p.jpgx=1.jpg"},
        NameCase{"AddressWhoseOnlySlashIsFirstGivesTheNumber", {.nameBase = 2}, u"", u"/abc.gif", 6, Album(u"abc"),
                 {}, {}, u"6.jpg"},
        NameCase{"SuffixFollowsTheWholeBase", {.suffix = u"_com", .nameBase = 2}, u"", u"http://h/abc.jpg", 1,
                 Album(u"abc"), {}, {}, u"abc.jpg_com.jpg"},
        NameCase{"AlbumNameEscapeIsReplacedAgainByALaterRow", {.prefix = u"?1_", .nameBase = 1}, u"", u"", 3,
                 Album(u"a?2b"), {}, {}, u"a3b_3.jpg"},
        NameCase{"EveryRowOfTheTable", {.prefix = u"?1-?2-?3-?4-?5-?6-?7-?8-?9-", .nameBase = 1}, u"", u"", 7,
                 [] {
                   // Index 11 shows as 12 for ?3 and as 0012 for ?9. The minus sign of -5 is kept,
                   // hence the double hyphen in the expected name.
                   AlbumRecord album = Album(u"abc", 11);
                   album.reviewValue = 40;
                   album.spareValue = -5;
                   return album;
                 }(),
                 {}, {}, u"abc-7-12-40--5-2-3-京东-0012-7.jpg"},
        NameCase{"ReplaceListItemByItem", {.prefix = u"ab", .replaceFrom = u"a|b", .replaceTo = u"x|y", .nameBase = 1},
                 u"", u"", 1, Album(u"abc"), {}, {}, u"xy1.jpg"},
        NameCase{"ReplaceListWithUnequalItemsReplacesTheWholeText",
                 {.prefix = u"a|b-ab", .replaceFrom = u"a|b", .replaceTo = u"x", .nameBase = 1}, u"", u"", 1,
                 Album(u"abc"), {}, {}, u"x-ab1.jpg"},
        NameCase{"DuplicatesFoldAToZ", {}, u"A.jpg", u"", 2, Album(u"abc"), {u"a.jpg"}, {}, u"A(1).jpg"},
        NameCase{"CounterRestartsFromTheName", {}, u"A.jpg", u"", 3, Album(u"abc"), {u"a.jpg", u"a(1).jpg"}, {},
                 u"A(2).jpg"},
        NameCase{"NoFoldingBeyondAToZ", {}, u"É.jpg", u"", 2, Album(u"abc"), {u"é.jpg"}, {}, u"É.jpg"},
        NameCase{"FolderOf240CutsTheNameToTen", {}, u"abcdefghijklmnop.png", u"", 1, Album(u"abc"), {}, kFolder240,
                 u"abcdefghij.jpg"},
        NameCase{"FolderOf250LeavesOnlyTheExtension", {}, u"abc.png", u"", 1, Album(u"abc"), {}, kFolder250,
                 u".jpg"},
        NameCase{"FolderOf250CountsLaterPictures", {}, u"abc.png", u"", 3, Album(u"abc"), {u".jpg", u"(1).jpg"},
                 kFolder250, u"(2).jpg"},
        // One name component here takes at most 255 bytes: 83 three-byte characters and ".jpg".
        NameCase{"LongChineseNameFitsTheByteLimit", {}, std::u16string(250, u'图'), u"", 1, Album(u"abc"), {}, {},
                 std::u16string(83, u'图') + u".jpg"},
        NameCase{"ByteLimitKeepsTheCounterAndExtension", {}, std::u16string(200, u'图') + u".png", u"", 2,
                 Album(u"abc"), {std::u16string(83, u'图') + u".png"}, {}, std::u16string(82, u'图') + u"(1).png"},
        NameCase{"ByteLimitNeverSplitsASurrogatePair", {}, Repeat(u"😀", 100), u"", 1, Album(u"abc"), {}, {},
                 Repeat(u"😀", 62) + u".jpg"},
        NameCase{"CharacterLimitNeverSplitsASurrogatePair", {}, Repeat(u"😀", 3), u"", 1, Album(u"abc"), {},
                 u"/" + std::u16string(246, u'f') + u"/", u"😀.jpg"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });
// clang-format on

bool IsTimeStampName(const std::u16string& name, const std::u16string& ext) {
  // Looks only at the shape, 14 digits and then the extension, so the result does not depend on
  // the clock. The length test comes first because it keeps substr(14) and begin() + 14 within the
  // text.
  if (name.size() != 14 + ext.size() || name.substr(14) != ext) return false;
  return std::all_of(name.begin(), name.begin() + 14, [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

TEST(PictureNaming, ANameThatCleansToNothingOrIsTooLongBecomesTheLocalTime) {
  const Rules byAddress{.nameBase = 2};
  EXPECT_TRUE(IsTimeStampName(NameIn(Facts(u"", u"http://h/x/", 1, Album(u"abc")), byAddress, {}), u".jpg"));
  EXPECT_TRUE(IsTimeStampName(NameIn(Facts(u"", u"http://h/x/???", 1, Album(u"abc")), byAddress, {}), u".jpg"));
  const Rules byDescription{};
  EXPECT_TRUE(
      IsTimeStampName(NameIn(Facts(std::u16string(1200, u'a'), u"", 1, Album(u"abc")), byDescription, {}), u".jpg"));
  // 999 characters are still accepted and merely cut, while the 1200 above are replaced by the
  // time. The folder "/" takes one of the 254 characters and ".jpg" four, which leaves 249.
  EXPECT_EQ(NameIn(Facts(std::u16string(999, u'a'), u"", 1, Album(u"abc")), byDescription, {}, u"/"),
            std::u16string(249, u'a') + u".jpg");
}

// Thousands of pictures of one name (a page whose descriptions all read the same): every one gets
// the next free counter, and a counter offered but not taken is offered again.
TEST(PictureNaming, ManyPicturesOfOneNameCountUpWithoutRescanning) {
  TakenNames names;
  names.albumFolder = u"/save/京东/abc/";
  constexpr int kPictures = 5000;
  std::vector<std::u16string> given;
  for (int i = 0; i < kPictures; ++i) {
    given.push_back(FinalFileName(u"同名.png", names));
    // FinalFileName only offers a name. Without this call each later picture would be offered
    // "同名.png" again.
    TakeName(names, given.back());
  }
  EXPECT_EQ(given[0], u"同名.png");
  EXPECT_EQ(given[1], u"同名(1).png");
  // The first picture carries no counter, so the last of 5000 gets 4999.
  EXPECT_EQ(given.back(), u"同名(4999).png");
  std::vector<std::u16string> sorted = given;
  std::sort(sorted.begin(), sorted.end());
  // After sorting, equal names would be neighbours; unique reaches the end only if there are none.
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());

  // Not taken (the history said stop): the same counter again.
  EXPECT_EQ(FinalFileName(u"同名.png", names), u"同名(5000).png");
  // The upper-case extension matches the taken names because A-Z is folded, yet the offered name
  // keeps its own case.
  EXPECT_EQ(FinalFileName(u"同名.PNG", names), u"同名(5000).PNG");
}

// Names are taken with only A-Z folded, and a name is taken only whole.
TEST(PictureNaming, ATakenNameFoldsOnlyAsciiLettersAndNeedsEqualLengths) {
  TakenNames names;
  for (const char16_t* name : {u"a.jpg", u"b.png ", u"ä.jpg", u"Photo[1].Gif"}) TakeName(names, name);
  // "b.png " is kept with its trailing space, so "b.png" is free and "B.PNG " is not. ä and Ä
  // count as different letters, while the extension after them is still folded.
  const struct {
    const char16_t* name;
    bool taken;
  } cases[] = {
      {u"A.JPG", true}, {u"a.jpg", true},        {u"b.png", false},  {u"B.PNG ", true}, {u"Ä.jpg", false},
      {u"ä.JPG", true}, {u"photo[1].gif", true}, {u"a.jpg ", false}, {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsNameTaken(names, c.name), c.taken) << std::u16string(c.name).size();
  EXPECT_FALSE(IsNameTaken(TakenNames{}, u"a.jpg"));
}

// Two conditions must hold together: the description's origin is Program, and it is a full path.
// Such a text comes back unchanged, without prefix, suffix or cleaning.
TEST(PictureNaming, OnlyTheProgramsOwnFullPathSkipsTheRules) {
  const Rules rules{.prefix = u"p_", .suffix = u"_s"};
  PictureFacts facts = Facts(u"/home/u/pics/a.png", u"http://h/x.jpg", 1, Album(u"abc"));
  facts.origin = DescriptionOrigin::Program;
  EXPECT_EQ(BuildPictureName(facts, rules.NamingRulesOf()), u"/home/u/pics/a.png");
  facts.origin = DescriptionOrigin::Page;
  // The same text from a page is cleaned like any other: its slashes go, so the folders run
  // together into "homeupicsa.png" between prefix and suffix.
  EXPECT_EQ(BuildPictureName(facts, rules.NamingRulesOf()), u"p_homeupicsa.png_s");
  // A relative path is never an exception, whoever made it.
  facts.description = u"../a.png";
  facts.origin = DescriptionOrigin::Program;
  EXPECT_EQ(BuildPictureName(facts, rules.NamingRulesOf()), u"p_a.png_s");
}

// Names from hostile page and address texts, through every rule that brings outside text in.
TEST(PictureNaming, NoNameFromPageOrAddressTextLeavesTheAlbumFolder) {
  const std::vector<std::u16string> hostile = {
      u"..", u"../../etc/passwd", u"/etc/passwd", u"..\\..\\x", u"a/../b", u"/", u"....", u" .. "};
  // Besides the two bases, the rules add slashes of their own, through the prefix and through the
  // replacement text, since cleaning has to cover what the rules insert as well.
  const std::vector<Rules> ruleSets = {
      Rules{},
      Rules{.nameBase = 2},
      Rules{.prefix = u"?1/?8", .nameBase = 1},
      Rules{.replaceFrom = u"x", .replaceTo = u"../", .nameBase = 1},
  };
  for (const std::u16string& text : hostile) {
    for (const Rules& rules : ruleSets) {
      // One text enters by four ways at once: description, end of the address, album name and, in
      // the next line, site folder.
      PictureFacts facts = Facts(text, u"http://h/x" + text, 1, Album(text));
      facts.siteFolder = text;
      const std::u16string name = NameIn(facts, rules, {u"a.jpg"});
      const std::u16string folder = BuildAlbumFolder(facts.album, Rules{.folderPrefix = u"?1/"}.NamingRulesOf());
      // Each result is used as a single path component. A slash, "." or ".." would make it point
      // to another folder, and more than kMaxNameBytes would be too long for a name.
      for (const std::u16string& component : {name, folder}) {
        SCOPED_TRACE(ToUtf8(text) + " -> " + ToUtf8(component));
        EXPECT_EQ(component.find(u'/'), std::u16string::npos);
        EXPECT_NE(component, u"..");
        EXPECT_NE(component, u".");
        EXPECT_LE(Utf8Length(component), kMaxNameBytes);
      }
    }
  }
}

struct FolderCase {
  const char* label;
  Rules rules;
  AlbumRecord album;
  std::u16string expected;
};

class AlbumFolderNaming : public ::testing::TestWithParam<FolderCase> {};

// Folder names know just ?1, ?3 and ?9; other escapes lose their question mark and keep the digit.
// With list index 4, "?2_?3_?9_" becomes "2_5_0005_". A folder has no extension to leave room for,
// so 85 three-byte characters fill the 255 bytes, against 83 for a picture.
TEST_P(AlbumFolderNaming, GivesTheExpectedFolder) {
  const FolderCase& c = GetParam();
  EXPECT_EQ(ToUtf8(BuildAlbumFolder(c.album, c.rules.NamingRulesOf())), ToUtf8(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, AlbumFolderNaming,
    ::testing::Values(
        FolderCase{"AlbumName", {}, Album(u"abc"), u"abc"},
        FolderCase{"NoAlbumPart", {.folderMode = 1}, Album(u"abc"), u""},
        FolderCase{"NoAlbumPartKeepsPrefixAndSuffix", {.folderPrefix = u"p", .folderSuffix = u"s", .folderMode = 1},
                   Album(u"abc"), u"ps"},
        FolderCase{"OnlyFirstThirdAndNinthEscapes",
                   {.folderPrefix = u"?2_?3_?9_", .folderSuffix = u"_?1?4?5?6?7?8"}, Album(u"abc", 4),
                   u"2_5_0005_abc_abc45678"},
        FolderCase{"LongChineseNameFitsTheByteLimit", {}, Album(std::u16string(300, u'图')),
                   std::u16string(85, u'图')}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.label); });
// clang-format on

TEST(PictureExtension, KnownExtensionsIgnoringCase) {
  // clang-format off
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"a.jpeg", true}, {u"a.JPG", true},  {u"a.Bmp", true},    {u"a.gif", true},     {u"a.PNG", true},
      {u"a.tif", true},  {u".gif", true},   {u"a.tiff", false},  {u"a.jpg.txt", false}, {u"jpg", false},
      {u"a.jp", false},  {u"a.", false},    {u"a.ｊｐｇ", false},
  };
  // clang-format on
  for (const auto& [name, known] : cases) EXPECT_EQ(IsPictureExt(name), known) << ToUtf8(name);
}

}  // namespace
}  // namespace velkado

namespace velkado {
namespace {

// The file-name dialog's sample: the same rules as a download, so each escape and choice shows.
TEST(NamingPreview, ShowsWhatTheRulesMakeOfASamplePicture) {
  struct Case {
    Rules rules;
    std::u16string path;
  };
  // The sample's data can be read off the results: picture 3 with description 主图3, third album in
  // the list, 12 checked albums and an address ending in sample.jpg.
  const Case cases[] = {
      {Rules{}, u"京东/示例商品 蓝牙耳机/主图3.jpg"},
      {Rules{.prefix = u"?9_", .suffix = u"_?2of?6", .nameBase = 1}, u"京东/示例商品 蓝牙耳机/0003_3_3of12.jpg"},
      {Rules{.nameBase = 2}, u"京东/示例商品 蓝牙耳机/sample.jpg"},
      {Rules{.replaceFrom = u"主图", .replaceTo = u"pic"}, u"京东/示例商品 蓝牙耳机/pic3.jpg"},
      // ?7 is no folder escape, and "?" no character of a name.
      {Rules{.folderPrefix = u"?3-", .folderSuffix = u"（?7）"}, u"京东/3-示例商品 蓝牙耳机（7）/主图3.jpg"},
      {Rules{.folderMode = 1}, u"京东/主图3.jpg"},
  };
  // The preview joins site folder, album folder and file name. An empty album folder drops out
  // together with its slash, as the last case shows.
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(NamingPreview(c.rules.NamingRulesOf())), ToUtf8(c.path));
}

}  // namespace
}  // namespace velkado

namespace velkado {
namespace {

// "按商品分文件夹": the albums beside a gallery go inside the gallery's folder, named by their
// brackets; off, or for a name without brackets, every album keeps its own folder side by side.
TEST(AlbumFolderPath, OneFolderPerProductHoldsItsOtherAlbums) {
  struct Case {
    std::u16string name;
    AlbumKind kind;
    Rules rules;
    // The expected path with the last argument of AlbumFolderPath false, then with it true.
    std::u16string off, on;
  };
  // With one folder per product, 【红色】蓝牙耳机 splits into the product 蓝牙耳机 and the bracket text 红色,
  // giving "蓝牙耳机/红色". 【详情】 alone has no product name after its brackets, so it keeps its own
  // folder. With folder mode 1 the path is empty either way.
  const Case cases[] = {
      {u"蓝牙耳机", AlbumKind::ProductGallery, {}, u"蓝牙耳机", u"蓝牙耳机"},
      {u"【红色】蓝牙耳机", AlbumKind::ColourGallery, {}, u"【红色】蓝牙耳机", u"蓝牙耳机/红色"},
      {u"【详情】蓝牙耳机", AlbumKind::Description, {}, u"【详情】蓝牙耳机", u"蓝牙耳机/详情"},
      {u"【晒图】蓝牙耳机", AlbumKind::BuyerPictures, {}, u"【晒图】蓝牙耳机", u"蓝牙耳机/晒图"},
      // The folder rules make the product's folder as they make the gallery's.
      {u"【详情】蓝牙耳机", AlbumKind::Description, Rules{.folderPrefix = u"?9_"}, u"0003_【详情】蓝牙耳机",
       u"0003_蓝牙耳机/详情"},
      {u"【详情】", AlbumKind::Description, {}, u"【详情】", u"【详情】"},
      {u"【晒图】蓝牙耳机", AlbumKind::BuyerPictures, Rules{.folderMode = 1}, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    // List index 2 makes ?9 read 0003. In the nested path that prefix goes on the product's folder
    // alone, not on the inner one.
    AlbumRecord album = Album(c.name, 2);
    album.kind = c.kind;
    EXPECT_EQ(ToUtf8(AlbumFolderPath(album, c.rules.NamingRulesOf(), false)), ToUtf8(c.off));
    EXPECT_EQ(ToUtf8(AlbumFolderPath(album, c.rules.NamingRulesOf(), true)), ToUtf8(c.on));
  }
}

}  // namespace
}  // namespace velkado
