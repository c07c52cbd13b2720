// An album's pictures collected as its source hands them over: names, the album folder, the
// history's stop, the names file, and names a hostile page cannot turn into paths.
#include "download/picture_collector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/album_list.h"
#include "core/settings_store.h"
#include "core/site_index.h"
#include "core/temp_folder.h"
#include "download/download_history.h"
#include "download/download_lists.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using test::ReadBytes;
using test::TempFolder;

std::filesystem::path FsPath(const std::u16string& path) { return std::filesystem::path(ToUtf8(path)); }

class PictureCollectorTest : public ::testing::Test {
 protected:
  // The album as the list keeps it: AddAlbum cleans and cuts the name.
  void AlbumNamed(const std::u16string& name) {
    AlbumRecord record;
    record.name = name;
    album = AlbumAt(list, AddAlbum(list, record) - 1);
  }

  void SetRules(const std::function<void(NamingRules&)>& edit) {
    settings.Change([&](Settings& all) { edit(all.namingRules[SITE_JD]); });
  }

  // A collector for the album, as the job makes one per album.
  PictureCollector& Start(const std::u16string& rootFolder = u"") {
    collector.emplace(rootFolder.empty() ? root.Folder() : rootFolder, album, settings.NamingRulesOf(SITE_JD),
                      JobCounts{1, 1}, window);
    return *collector;
  }

  // Hands over pictures as a listing does, until the collector says the history was reached.
  AlbumPictures List(const std::vector<std::u16string>& addresses) {
    PictureCollector& pictures = Start();
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      if (!pictures.Add(addresses[i], u"主图_" + std::u16string(1, static_cast<char16_t>(u'1' + i)), u"")) {
        pictures.HistoryReached(addresses.size() - i);
        break;
      }
    }
    return pictures.Take();
  }

  static std::vector<std::u16string> Names(const AlbumPictures& listed) {
    std::vector<std::u16string> names;
    for (const NamedPicture& picture : listed.pictures) names.push_back(picture.fileName);
    return names;
  }
  static std::vector<std::u16string> Addresses(const AlbumPictures& listed) {
    std::vector<std::u16string> addresses;
    for (const NamedPicture& picture : listed.pictures) addresses.push_back(picture.address);
    return addresses;
  }

  TempFolder root;
  AlbumList list;
  SettingsStore settings;
  AlbumRecord album;
  test::RecordingWindow window;
  std::optional<PictureCollector> collector;
};

const std::vector<std::u16string> kFive = {u"http://p/1.jpg", u"http://p/2.jpg", u"http://p/3.jpg", u"http://p/4.jpg",
                                           u"http://p/5.jpg"};

TEST_F(PictureCollectorTest, DefaultRulesNumberThePicturesInTheAlbumFolder) {
  AlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.nameBase = 1; });
  PictureCollector& pictures = Start();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(pictures.Add(kFive[i], u"主图", i == 1 ? u"Referer: x" : u""));
  const AlbumPictures listed = pictures.Take();

  EXPECT_EQ(listed.folder, root.Folder() + u"abc/");
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "abc"));
  EXPECT_EQ(Names(listed), (std::vector<std::u16string>{u"1.jpg", u"2.jpg", u"3.jpg"}));
  EXPECT_EQ(Addresses(listed), (std::vector<std::u16string>(kFive.begin(), kFive.begin() + 3)));
  EXPECT_EQ(listed.pictures[1].headers, u"Referer: x");
  EXPECT_EQ(listed.pictures[1].description, u"主图");
  EXPECT_FALSE(listed.historyReached);
  EXPECT_EQ(window.TextsOf("SetProgressLine"),
            (std::vector<std::u16string>{u"已获取到1张图片信息", u"已获取到2张图片信息", u"已获取到3张图片信息"}));
}

TEST_F(PictureCollectorTest, WithoutAnAlbumFolderThePicturesGoToTheRootFolder) {
  AlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.folderMode = 1; });
  const AlbumPictures listed = List({kFive[0]});
  EXPECT_EQ(listed.folder, root.Folder());
  EXPECT_EQ(Names(listed), std::vector<std::u16string>{u"主图_1.jpg"});
}

struct SkipCase {
  const char* label;
  bool skipFlag;
  int historyPicture;  // 1-based index into kFive whose address is the history
  std::size_t queued;
  bool reached;
};

class PictureCollectorSkip : public PictureCollectorTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(PictureCollectorSkip, StopsAtTheFirstPictureOfTheLastDownload) {
  const SkipCase& c = GetParam();
  AlbumNamed(u"abc");
  SetRules([&](NamingRules& rules) { rules.saveFlags = c.skipFlag ? FLAG_SKIP_DOWNLOADED : 0; });
  std::filesystem::create_directory(root.Path() / "abc");
  WriteHistory(root.Folder() + u"abc/", kFive[static_cast<std::size_t>(c.historyPicture - 1)]);

  const AlbumPictures listed = List(kFive);

  EXPECT_EQ(Addresses(listed), (std::vector<std::u16string>(kFive.begin(), kFive.begin() + c.queued)));
  EXPECT_EQ(listed.historyReached, c.reached);
  EXPECT_EQ(listed.skipped, c.reached ? kFive.size() - c.queued : 0u);
  EXPECT_EQ(window.CountOf("SetProgressLine"), c.queued);
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureCollectorSkip,
                         ::testing::Values(SkipCase{"FirstPictureInHistory", true, 1, 0, true},
                                           SkipCase{"FourthPictureInHistory", true, 4, 3, true},
                                           SkipCase{"HistoryReadButNoEffectWithoutTheOption", false, 1, 5, false}),
                         [](const ::testing::TestParamInfo<SkipCase>& param) { return std::string(param.param.label); });

TEST_F(PictureCollectorTest, EachAlbumReadsItsOwnHistory) {
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_SKIP_DOWNLOADED; });
  AlbumNamed(u"abc");
  std::filesystem::create_directory(root.Path() / "abc");
  WriteHistory(root.Folder() + u"abc/", kFive[2]);
  EXPECT_EQ(List(kFive).pictures.size(), 2U);

  AlbumNamed(u"def");  // no history: nothing is skipped
  EXPECT_EQ(List(kFive).pictures.size(), 5U);
}

TEST_F(PictureCollectorTest, NamesFileHoldsTheQueuedDescriptionsAndStartsAnewOnTheNextDownload) {
  AlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_NAMES_FILE | FLAG_SKIP_DOWNLOADED; });
  std::filesystem::create_directory(root.Path() / "abc");
  WriteHistory(root.Folder() + u"abc/", kFive[2]);  // pictures 1 and 2 are queued
  const std::string expected = "\xFF\xFE" + Utf16LeBytes(u"主图_1\r\n") + Utf16LeBytes(u"主图_2\r\n");

  List(kFive);
  EXPECT_EQ(ReadBytes(root.Path() / "abc" / "abc.txt"), expected);
  List(kFive);
  EXPECT_EQ(ReadBytes(root.Path() / "abc" / "abc.txt"), expected);
}

TEST_F(PictureCollectorTest, AFolderThatCannotBeMadeStillCollectsThePictures) {
  AlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_NAMES_FILE; });
  PictureCollector& pictures = Start(root.Folder() + u"no/such/");
  pictures.Add(kFive[0], u"主图_1", u"");
  pictures.Add(kFive[1], u"主图_2", u"");
  EXPECT_EQ(Names(pictures.Take()), (std::vector<std::u16string>{u"主图_1.jpg", u"主图_2.jpg"}));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "no"));
}

// What an unfinished download left whole is kept under the name it has now, once per name.
TEST_F(PictureCollectorTest, PicturesAnUnfinishedDownloadLeftWholeAreNotFetchedAgain) {
  AlbumNamed(u"abc");
  const std::filesystem::path folder = root.Path() / "abc";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "主图_2.png") << "\x89PNG";
  std::ofstream(folder / "主图_4.jpg") << "x";
  WriteUnfinishedAlbum(root.Folder() + u"abc/",
                       {{kFive[1], u"主图_2.png"}, {kFive[3], u"主图_4.jpg"}, {kFive[4], u"主图_2.png"}, {kFive[0], u"gone.jpg"}});

  const AlbumPictures listed = List(kFive);

  EXPECT_EQ(Names(listed), (std::vector<std::u16string>{u"主图_1.jpg", u"主图_2.png", u"主图_3.jpg", u"主图_4.jpg",
                                                        u"主图_5.jpg"}));
  std::vector<bool> kept;
  for (const NamedPicture& picture : listed.pictures) kept.push_back(picture.alreadySaved);
  // The fifth names a file the second took; the first names a file that is not there.
  EXPECT_EQ(kept, (std::vector<bool>{false, true, false, true, false}));
}

TEST_F(PictureCollectorTest, LongChineseNamesStillMakeFilesThisSystemCanCreate) {
  // 300 characters of three UTF-8 bytes each: far over the 255 bytes one name may take here.
  const std::u16string longName(300, u'图');
  AlbumNamed(longName);
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_NAMES_FILE; });
  PictureCollector& pictures = Start();
  pictures.Add(kFive[0], longName, u"");
  pictures.Add(kFive[1], longName, u"");
  const AlbumPictures listed = pictures.Take();

  const std::u16string& folder = listed.folder;
  EXPECT_EQ(folder, root.Folder() + std::u16string(80, u'图') + u"/");
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(folder)));
  EXPECT_EQ(Names(listed),
            (std::vector<std::u16string>{std::u16string(83, u'图') + u".jpg", std::u16string(82, u'图') + u"(1).jpg"}));
  for (const std::u16string& name : Names(listed)) {
    std::ofstream file(FsPath(folder + name));
    EXPECT_TRUE(file.is_open()) << ToUtf8(name);
  }
  EXPECT_TRUE(std::filesystem::exists(FsPath(folder + std::u16string(80, u'图') + u".txt")));
}

TEST_F(PictureCollectorTest, NothingFromThePageOrTheAddressLandsOutsideTheAlbumFolder) {
  // AddAlbum cleans album names; these are what a hostile page title leaves of itself.
  AlbumNamed(u"../../evil");
  SetRules([](NamingRules& rules) {
    rules.saveFlags = FLAG_NAMES_FILE;
    SetFixedText(rules.namePrefix, u"?8");  // the site folder text carries a "/"
  });
  const std::vector<std::pair<std::u16string, std::u16string>> given = {
      {u"http://p/1.jpg", u"../../../etc/passwd"},
      {u"http://p/2.jpg", u"/etc/cron.d/job"},
      {u"http://p/3.jpg", u"..\\..\\x"},
      {u"http://p/4.jpg", u".."},
  };
  PictureCollector& pictures = Start();
  for (const auto& [address, description] : given) pictures.Add(address, description, u"");
  const AlbumPictures listed = pictures.Take();

  const std::u16string& folder = listed.folder;
  ASSERT_EQ(folder.substr(0, root.Folder().size()), root.Folder());
  const std::u16string component = folder.substr(root.Folder().size());
  EXPECT_EQ(component.find(u'/'), component.size() - 1) << ToUtf8(component);
  ASSERT_EQ(listed.pictures.size(), given.size());
  for (const std::u16string& name : Names(listed)) {
    EXPECT_EQ(name.find(u'/'), std::u16string::npos) << ToUtf8(name);
    EXPECT_NE(name.substr(0, 2), u"..") << ToUtf8(name);
    std::ofstream(FsPath(folder + name)) << "x";
  }
  // Everything written (pictures and the names file) sits directly in the album folder.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(entry.path().parent_path(), FsPath(folder).parent_path()) << entry.path();
    }
  }
}

TEST_F(PictureCollectorTest, OnlyTheProgramsOwnFullPathIsUsedAsTheFileName) {
  AlbumNamed(u"abc");
  const std::u16string own = root.Folder() + u"elsewhere.jpg";
  PictureCollector& pictures = Start();
  pictures.Add(kFive[0], own, u"", DescriptionOrigin::Program);
  pictures.Add(kFive[1], own, u"");  // the same text from a page
  const std::vector<std::u16string> names = Names(pictures.Take());
  ASSERT_EQ(names.size(), 2U);
  EXPECT_EQ(names[0], own);
  EXPECT_EQ(names[1].find(u'/'), std::u16string::npos);
}

}  // namespace
}  // namespace velkado
