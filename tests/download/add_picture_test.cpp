#include "download/add_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/album_list.h"
#include "core/run_context.h"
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

class AddPictureTest : public ::testing::Test {
 protected:
  AddPictureTest() {
    context.AttachWindow(window);
    StartAlbum();
  }

  // What the download job does before each album.
  void StartAlbum() {
    ResetPictures(context.pictures);
    context.pictures.albumFolder = root.Folder();
    context.state.downloadState = DownloadState::Running;
  }

  std::int32_t AddAlbumNamed(const std::u16string& name) {
    AlbumRecord record;
    record.name = name;
    return AddAlbum(context.state.albumList, record) - 1;
  }

  void SetRules(const std::function<void(NamingRules&)>& edit) {
    context.state.settings.Change([&](Settings& all) { edit(all.namingRules[SITE_JD]); });
  }

  // Hands over pictures as the listing does: stops once the album's list is complete or stopped.
  void List(const std::vector<std::u16string>& addresses, std::int32_t album = 0) {
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      AddPicture(context, addresses[i], u"主图_" + std::u16string(1, static_cast<char16_t>(u'1' + i)), u"", album);
      const DownloadState state = context.state.downloadState;
      if (state == DownloadState::ListComplete || state == DownloadState::StopRequested) return;
    }
  }

  TempFolder root;
  RunContext context;
  test::RecordingWindow window;
};

const std::vector<std::u16string> kFive = {u"http://p/1.jpg", u"http://p/2.jpg", u"http://p/3.jpg", u"http://p/4.jpg",
                                           u"http://p/5.jpg"};

TEST_F(AddPictureTest, DefaultRulesNumberThePicturesInTheAlbumFolder) {
  AddAlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.nameBase = 1; });
  for (int i = 0; i < 3; ++i) AddPicture(context, kFive[i], u"主图", i == 1 ? u"Referer: x" : u"", 0);

  EXPECT_EQ(context.pictures.albumFolder, root.Folder() + u"abc/");
  EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "abc"));
  EXPECT_EQ(context.pictures.fileNames, (std::vector<std::u16string>{u"1.jpg", u"2.jpg", u"3.jpg"}));
  EXPECT_EQ(context.pictures.pictureUrls, (std::vector<std::u16string>(kFive.begin(), kFive.begin() + 3)));
  EXPECT_EQ(context.pictures.requestHeaders, (std::vector<std::u16string>{u"", u"Referer: x", u""}));
  EXPECT_EQ(window.TextsOf("SetProgressLine"),
            (std::vector<std::u16string>{u"已获取到1张图片信息", u"已获取到2张图片信息", u"已获取到3张图片信息"}));
  EXPECT_EQ(context.state.downloadState, DownloadState::Running);
}

TEST_F(AddPictureTest, WithoutAnAlbumFolderThePicturesGoToTheRootFolder) {
  AddAlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.folderMode = 1; });
  List({kFive[0]});
  EXPECT_EQ(context.pictures.albumFolder, root.Folder());
  EXPECT_EQ(context.pictures.fileNames, std::vector<std::u16string>{u"主图_1.jpg"});
}

struct SkipCase {
  const char* label;
  bool skipFlag;
  int historyPicture;  // 1-based index into kFive whose address is the history
  DownloadState stateBefore;
  std::size_t queued;
  DownloadState stateAfter;
};

class AddPictureSkip : public AddPictureTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(AddPictureSkip, StopsAtTheFirstPictureOfTheLastDownload) {
  const SkipCase& c = GetParam();
  AddAlbumNamed(u"abc");
  SetRules([&](NamingRules& rules) { rules.saveFlags = c.skipFlag ? FLAG_SKIP_DOWNLOADED : 0; });
  std::filesystem::create_directory(root.Path() / "abc");
  WriteHistory(root.Folder() + u"abc/", kFive[static_cast<std::size_t>(c.historyPicture - 1)]);
  context.state.downloadState = c.stateBefore;

  List(kFive);

  EXPECT_EQ(context.state.historyUrl, kFive[static_cast<std::size_t>(c.historyPicture - 1)]);
  EXPECT_EQ(context.pictures.pictureUrls, (std::vector<std::u16string>(kFive.begin(), kFive.begin() + c.queued)));
  EXPECT_EQ(context.state.downloadState, c.stateAfter);
  EXPECT_EQ(window.CountOf("SetProgressLine"), c.queued);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddPictureSkip,
    ::testing::Values(SkipCase{"FirstPictureInHistory", true, 1, DownloadState::Running, 0, DownloadState::ListComplete},
                      SkipCase{"FourthPictureInHistory", true, 4, DownloadState::Running, 3, DownloadState::ListComplete},
                      SkipCase{"HistoryReadButNoEffectWithoutTheOption", false, 1, DownloadState::Running, 5,
                               DownloadState::Running},
                      SkipCase{"AStopStaysAStop", true, 1, DownloadState::StopRequested, 0, DownloadState::StopRequested}),
    [](const ::testing::TestParamInfo<SkipCase>& param) { return std::string(param.param.label); });

TEST_F(AddPictureTest, HistoryOfAnEarlierAlbumIsReplacedOnTheNextAlbumsFirstPicture) {
  AddAlbumNamed(u"abc");
  AddAlbumNamed(u"def");
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_SKIP_DOWNLOADED; });
  std::filesystem::create_directory(root.Path() / "abc");
  WriteHistory(root.Folder() + u"abc/", kFive[2]);
  List(kFive, 0);
  ASSERT_EQ(context.state.historyUrl, kFive[2]);

  StartAlbum();
  List(kFive, 1);  // "def" has no history: nothing is skipped
  EXPECT_EQ(context.state.historyUrl, u"");
  EXPECT_EQ(context.pictures.pictureUrls.size(), 5U);
}

TEST_F(AddPictureTest, NamesFileHoldsTheQueuedDescriptionsAndStartsAnewOnTheNextDownload) {
  AddAlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_NAMES_FILE | FLAG_SKIP_DOWNLOADED; });
  std::filesystem::create_directory(root.Path() / "abc");
  WriteHistory(root.Folder() + u"abc/", kFive[2]);  // pictures 1 and 2 are queued
  const std::string expected = "\xFF\xFE" + Utf16LeBytes(u"主图_1\r\n") + Utf16LeBytes(u"主图_2\r\n");

  List(kFive);
  EXPECT_EQ(ReadBytes(root.Path() / "abc" / "abc.txt"), expected);
  StartAlbum();
  List(kFive);
  EXPECT_EQ(ReadBytes(root.Path() / "abc" / "abc.txt"), expected);
}

TEST_F(AddPictureTest, AFolderThatCannotBeMadeStillQueuesThePictures) {
  AddAlbumNamed(u"abc");
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_NAMES_FILE; });
  context.pictures.albumFolder = root.Folder() + u"no/such/";
  List({kFive[0], kFive[1]});
  EXPECT_EQ(context.pictures.fileNames, (std::vector<std::u16string>{u"主图_1.jpg", u"主图_2.jpg"}));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "no"));
}

TEST_F(AddPictureTest, LongChineseNamesStillMakeFilesThisSystemCanCreate) {
  // 300 characters of three UTF-8 bytes each: far over the 255 bytes one name may take here.
  const std::u16string longName(300, u'图');
  AddAlbumNamed(longName);
  SetRules([](NamingRules& rules) { rules.saveFlags = FLAG_NAMES_FILE; });
  AddPicture(context, kFive[0], longName, u"", 0);
  AddPicture(context, kFive[1], longName, u"", 0);

  // The album's name was cut to the 80 characters the grid shows when it was listed.
  const std::u16string& folder = context.pictures.albumFolder;
  EXPECT_EQ(folder, root.Folder() + std::u16string(80, u'图') + u"/");
  EXPECT_TRUE(std::filesystem::is_directory(FsPath(folder)));
  EXPECT_EQ(context.pictures.fileNames,
            (std::vector<std::u16string>{std::u16string(83, u'图') + u".jpg", std::u16string(82, u'图') + u"(1).jpg"}));
  for (const std::u16string& name : context.pictures.fileNames) {
    std::ofstream file(FsPath(folder + name));
    EXPECT_TRUE(file.is_open()) << ToUtf8(name);
  }
  EXPECT_TRUE(std::filesystem::exists(FsPath(folder + std::u16string(80, u'图') + u".txt")));
}

TEST_F(AddPictureTest, NothingFromThePageOrTheAddressLandsOutsideTheAlbumFolder) {
  // AddAlbum cleans album names; these are what a hostile page title leaves of itself.
  AddAlbumNamed(u"../../evil");
  SetRules([](NamingRules& rules) {
    rules.saveFlags = FLAG_NAMES_FILE;
    SetFixedText(rules.namePrefix, u"?8");  // the site folder text carries a "/"
  });
  const std::vector<std::pair<std::u16string, std::u16string>> pictures = {
      {u"http://p/1.jpg", u"../../../etc/passwd"},
      {u"http://p/2.jpg", u"/etc/cron.d/job"},
      {u"http://p/3.jpg", u"..\\..\\x"},
      {u"http://p/4.jpg", u".."},
  };
  for (const auto& [address, description] : pictures) AddPicture(context, address, description, u"", 0);

  const std::u16string& folder = context.pictures.albumFolder;
  ASSERT_EQ(folder.substr(0, root.Folder().size()), root.Folder());
  const std::u16string component = folder.substr(root.Folder().size());
  EXPECT_EQ(component.find(u'/'), component.size() - 1) << ToUtf8(component);
  ASSERT_EQ(context.pictures.fileNames.size(), pictures.size());
  for (const std::u16string& name : context.pictures.fileNames) {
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

TEST_F(AddPictureTest, OnlyTheProgramsOwnFullPathIsUsedAsTheFileName) {
  AddAlbumNamed(u"abc");
  const std::u16string own = root.Folder() + u"elsewhere.jpg";
  AddPicture(context, kFive[0], own, u"", 0, DescriptionOrigin::Program);
  AddPicture(context, kFive[1], own, u"", 0);  // the same text from a page
  ASSERT_EQ(context.pictures.fileNames.size(), 2U);
  EXPECT_EQ(context.pictures.fileNames[0], own);
  EXPECT_EQ(context.pictures.fileNames[1].find(u'/'), std::u16string::npos);
}

}  // namespace
}  // namespace velkado
