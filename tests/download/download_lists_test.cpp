/*
 * Checks two text files that belong to a download: the address list from WriteThunderList and the
 * description file that WritePictureNameLine builds line by line. The list is written in one call,
 * in GBK; the description file is UTF-16LE, started by a call with true and extended by calls with
 * false. Both functions take a full path and report success as a bool, and the tests compare raw
 * bytes because encoding and line ends are part of the format.
 */
#include "download/download_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/album_pictures.h"
#include "core/temp_folder.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Adds no separator, so it relies on Folder() ending in a slash.
std::u16string PathIn(const TempFolder& folder, const char16_t* name) { return folder.Folder() + name; }

// Thunder fetches one address per picture: the one the download tries first, never its fallback.
TEST(ThunderList, OneGbkLinePerPictureWithTheAddressFetchedFirst) {
  TempFolder folder;
  AlbumPictures pictures;
  pictures.pictures.push_back({u"http://a/中.jpg", u"", u"1.jpg", {}, false});
  pictures.pictures.push_back({u"http://a/2.jpg\r\nhttp://b/2.jpg", u"", u"2.jpg", {}, false});
  pictures.pictures.push_back({u"http://a/\u0E01.jpg", u"", u"3.jpg", {}, false});  // Thai: no GBK form
  WriteBytes(folder.Path() / "abc.lst", "an old, longer list that must go away\r\n");

  ASSERT_TRUE(WriteThunderList(pictures, PathIn(folder, u"abc.lst")));
  // 中 becomes the GBK bytes D6 D0, and the Thai letter becomes a question mark. The second
  // picture's text is cut at its CR LF, so three pictures give exactly three lines.
  EXPECT_EQ(ReadBytes(folder.Path() / "abc.lst"),
            "http://a/\xD6\xD0.jpg\r\n"
            "http://a/2.jpg\r\n"
            "http://a/?.jpg\r\n");
}

TEST(ThunderList, AnEmptyListGivesAnEmptyFile) {
  TempFolder folder;
  // No pictures is still a success, so true does not mean that an address was written.
  ASSERT_TRUE(WriteThunderList(AlbumPictures{}, PathIn(folder, u"e.lst")));
  EXPECT_EQ(ReadBytes(folder.Path() / "e.lst"), "");
}

TEST(ThunderList, AFileThatCannotBeCreatedIsReportedFalse) {
  TempFolder folder;
  AlbumPictures pictures;
  pictures.pictures.push_back({u"http://a/1.jpg", u"", u"1.jpg", {}, false});
  EXPECT_FALSE(WriteThunderList(pictures, PathIn(folder, u"missing/abc.lst")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

TEST(PictureNamesFile, BomThenEachDescriptionWithCrLfInUtf16Le) {
  TempFolder folder;
  const std::u16string path = PathIn(folder, u"abc.txt");
  ASSERT_TRUE(WritePictureNameLine(path, u"主图_1", true));
  ASSERT_TRUE(WritePictureNameLine(path, u"a?b", false));  // as given, not cleaned
  // Lengths are given because the text holds zero bytes. The first line takes 12: four characters
  // plus CR and LF, two bytes each. Its literal is split before the 1, or \0 and 1 would be read
  // as one octal escape.
  const std::string expected = std::string("\xFF\xFE") +
                               std::string(
                                   "\x3B\x4E\xFE\x56_\0"
                                   "1\0\r\0\n\0",
                                   12) +
                               std::string("a\0?\0b\0\r\0\n\0", 10);
  EXPECT_EQ(ReadBytes(folder.Path() / "abc.txt"), expected);

  // The album's first picture of a later download starts the file anew.
  ASSERT_TRUE(WritePictureNameLine(path, u"x", true));
  EXPECT_EQ(ReadBytes(folder.Path() / "abc.txt"), std::string("\xFF\xFEx\0\r\0\n\0", 8));
}

TEST(PictureNamesFile, ALaterLineDoesNotCreateAMissingFile) {
  TempFolder folder;
  // Just the call with true writes the BOM, so a file begun by a later line would lack it.
  EXPECT_FALSE(WritePictureNameLine(PathIn(folder, u"abc.txt"), u"x", false));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "abc.txt"));
}

}  // namespace
}  // namespace velkado
