/*
 * Pins down the history text kept as pic.kvt in an album folder: the exact bytes WriteHistory
 * leaves, and what ReadHistory gives back for the same folder. Each test works in its own
 * TempFolder, where it writes through the API or plants raw bytes and then checks the disk, the
 * text read back, or both. The last two tests use folders near kMaxHistoryPath, where HistoryPath
 * shortens the file name or gives no path at all.
 */
#include "download/download_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/temp_folder.h"
#include "download/download_lists.h"

namespace velkado {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Every regular file below `root`, as paths relative to it.
std::vector<std::string> FilesUnder(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Folders are left out, so the empty tree that FolderOfLength makes still counts as no files.
    if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), root).string());
  }
  return files;
}

// A folder of exactly `length` characters (trailing "/" included) below `base`, created on disk.
std::u16string FolderOfLength(const TempFolder& base, std::size_t length) {
  std::u16string folder = base.Folder();
  while (folder.size() < length) {
    // One character is kept back for the slash. A gap of 300 is filled by 200 d's and a slash,
    // then by 98 d's and a slash; parts of 200 stay below the usual 255-byte limit of a name.
    const std::size_t part = std::min<std::size_t>(200, length - folder.size() - 1);
    folder += std::u16string(part == 0 ? 1 : part, u'd') + u"/";
  }
  std::filesystem::create_directories(std::string(folder.begin(), folder.end()));
  return folder;
}

TEST(DownloadHistory, WritesTheAddressAsBareUtf16LeAndReadsItBack) {
  TempFolder folder;
  const std::u16string address = u"http://img10.360buyimg.com/n0/京东/a.jpg";
  WriteHistory(folder.Folder(), address);

  EXPECT_EQ(ReadBytes(folder.Path() / "pic.kvt"), Utf16LeBytes(address));  // no BOM, no line end
  // 京 is U+4EAC, so its low byte AC comes first. The literal is split because \x4E would otherwise
  // take the A as another hex digit, and the length 4 keeps the final zero byte.
  EXPECT_EQ(Utf16LeBytes(u"京A"), std::string("\xAC\x4E"
                                              "A\0",
                                              4));
  EXPECT_EQ(ReadHistory(folder.Folder()), address);
}

TEST(DownloadHistory, ReplacesALongerOldHistoryCompletely) {
  TempFolder folder;
  // The planted text is longer than the new one, so a write that did not truncate would leave its
  // tail behind.
  WriteBytes(folder.Path() / "pic.kvt", Utf16LeBytes(u"http://old.example/a-much-longer-address.jpg"));
  WriteHistory(folder.Folder(), u"http://b/1.jpg");
  EXPECT_EQ(ReadBytes(folder.Path() / "pic.kvt"), Utf16LeBytes(u"http://b/1.jpg"));
}

TEST(DownloadHistory, ReadsUpToTheFirstLineFeedAndKeepsTheCarriageReturn) {
  TempFolder folder;
  // An address with a fallback part is written whole; the read stops at the LF.
  WriteHistory(folder.Folder(), u"http://a/1.jpg\r\nhttp://b/1.jpg");
  EXPECT_EQ(ReadHistory(folder.Folder()), u"http://a/1.jpg\r");
}

TEST(DownloadHistory, NoReadableHistoryGivesAnEmptyText) {
  TempFolder folder;
  // An absent file, an absent folder and an empty file all read as the same empty text, so the
  // result cannot tell them apart.
  EXPECT_EQ(ReadHistory(folder.Folder()), u"");
  EXPECT_EQ(ReadHistory(folder.Folder() + u"missing/"), u"");
  WriteBytes(folder.Path() / "pic.kvt", "");
  EXPECT_EQ(ReadHistory(folder.Folder()), u"");
  // A folder of that name is no history either.
  std::filesystem::remove(folder.Path() / "pic.kvt");
  std::filesystem::create_directory(folder.Path() / "pic.kvt");
  EXPECT_EQ(ReadHistory(folder.Folder()), u"");
}

TEST(DownloadHistory, AWriteIntoAMissingFolderCreatesNothing) {
  TempFolder folder;
  WriteHistory(folder.Folder() + u"missing/", u"http://a/1.jpg");
  EXPECT_TRUE(FilesUnder(folder.Path()).empty());
}

TEST(DownloadHistory, APathOverTheLimitIsCutInsideTheFileName) {
  TempFolder base;
  // Five characters are left below the limit, so of the seven in "pic.kvt" just "pic.k" fits.
  const std::u16string folder = FolderOfLength(base, kMaxHistoryPath - 5);
  EXPECT_EQ(HistoryPath(folder), folder + u"pic.k");

  WriteHistory(folder, u"http://a/1.jpg");
  // Writing and reading share the cut path, so the history still comes back under the shortened
  // name.
  EXPECT_EQ(ReadBytes(std::string(folder.begin(), folder.end()) + "pic.k"), Utf16LeBytes(u"http://a/1.jpg"));
  EXPECT_EQ(ReadHistory(folder), u"http://a/1.jpg");
}

TEST(DownloadHistory, AFolderAtTheLimitGetsNoHistoryRatherThanAFileBesideIt) {
  TempFolder base;
  const std::u16string folder = FolderOfLength(base, kMaxHistoryPath + 7);
  // Cutting folder + "pic.kvt" would name a file in the parent folder.
  EXPECT_EQ(HistoryPath(folder), u"");
  // With no path to use, the write leaves nothing and the read gives the same empty text as for an
  // absent history.
  WriteHistory(folder, u"http://a/1.jpg");
  EXPECT_TRUE(FilesUnder(base.Path()).empty());
  EXPECT_EQ(ReadHistory(folder), u"");
}

}  // namespace
}  // namespace velkado
