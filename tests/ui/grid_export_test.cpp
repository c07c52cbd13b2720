// "导出" on the real window: the save-file dialog, the question before a file is replaced, and the
// bytes written for list and preview grids.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <filesystem>
#include <fstream>

#include "core/album_list.h"
#include "core/run_context.h"
#include "support/file_bytes.h"
#include "text/code_page.h"
#include "ui/gui_harness.h"
#include "ui/main_window.h"
#include "ui/window_bridge.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;

class GridExportTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.Start(); }

  void List(const std::u16string& name, std::int32_t count = -1, std::uint32_t flags = 0) {
    AlbumRecord album;
    album.name = name;
    album.pictureCount = count;
    album.accessFlags = flags;
    harness.App().Bridge().AddAlbumRow(AddAlbum(harness.Context().state.albumList, album) - 1);
  }
  void Export() { emit harness.Control<QLabel>("exportLink")->linkActivated(QStringLiteral("#")); }
  QString File(const char* name) { return QString::fromStdString((harness.Home() / name).string()); }

  GuiHarness harness;
};

TEST_F(GridExportTest, TheListIsWrittenInGbkWithEveryNameInOneCell) {
  List(u"a,b", 12);
  List(u"5\" 屏 it's", -1, 2);                       // listing drops the double quote (no file name may hold it)
  harness.Desktop().AnswerSaveFile(File("albums"));  // typed without an extension
  Export();
  EXPECT_EQ(harness.Desktop().SaveDialogs(), QStringList{QStringLiteral("导出后，自行调整列宽(*.csv)|csv")});
  const std::string expected = ToGbk(u"0001,\"a,b\",  12,,,,\r\n") + ToGbk(u"0002,5 屏 it's,未知,私密相册,,,\r\n");
  EXPECT_EQ(ReadFile(harness.Home() / "albums.csv"), expected);
  EXPECT_FALSE(fs::exists(harness.Home() / "albums"));
  EXPECT_TRUE(harness.Desktop().Asked().isEmpty());
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
}

TEST_F(GridExportTest, AHeaderOnlyGridGivesAnEmptyFileAndCancelWritesNothing) {
  Export();  // cancelled: the dialog was shown, nothing was written
  EXPECT_EQ(harness.Desktop().SaveDialogs().size(), 1);
  for (const auto& entry : fs::recursive_directory_iterator(harness.Home())) {
    EXPECT_NE(entry.path().extension(), ".csv") << entry.path();
  }
  harness.Desktop().AnswerSaveFile(File("empty.csv"));
  Export();
  ASSERT_TRUE(fs::exists(harness.Home() / "empty.csv"));
  EXPECT_EQ(fs::file_size(harness.Home() / "empty.csv"), 0u);
}

TEST_F(GridExportTest, AnExistingFileIsReplacedOnlyAfterYes) {
  List(u"相机");
  std::ofstream(harness.Home() / "old.csv") << "keep me";
  // No: the dialog comes back, and the second name is taken.
  harness.Desktop().AnswerSaveFile(File("old.csv"));
  harness.Desktop().AnswerNext(false);
  harness.Desktop().AnswerSaveFile(File("new.csv"));
  Export();
  EXPECT_EQ(ReadFile(harness.Home() / "old.csv"), "keep me");
  EXPECT_EQ(ReadFile(harness.Home() / "new.csv"), ToGbk(u"0001,相机,未知,,,,\r\n"));
  EXPECT_EQ(harness.Desktop().SaveDialogs().size(), 2);
  ASSERT_EQ(harness.Desktop().Asked().size(), 1);
  EXPECT_EQ(harness.Desktop().Asked()[0], QStringLiteral("确认另存为|old.csv 已存在。\n要替换它吗？"));
  // Yes: replaced.
  harness.Desktop().AnswerSaveFile(File("old.csv"));
  harness.Desktop().AnswerNext(true);
  Export();
  EXPECT_EQ(ReadFile(harness.Home() / "old.csv"), ReadFile(harness.Home() / "new.csv"));
}

TEST_F(GridExportTest, AFileThatCannotBeWrittenIsSkippedSilently) {
  List(u"相机");
  harness.Desktop().AnswerSaveFile(File("no such folder/albums.csv"));
  Export();
  EXPECT_FALSE(fs::exists(harness.Home() / "no such folder"));
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
}

TEST_F(GridExportTest, APreviewGridExportsEveryRowOfCells) {
  for (int i = 0; i < 7; ++i) List(u"相册" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  harness.Window()->resize(846, 561);  // six cells to a row
  harness.Control<QCheckBox>("previewBox")->click();
  ASSERT_TRUE(WaitUntil([&] { return harness.App().Bridge().previewState == PreviewState::Idle; }));
  harness.Desktop().AnswerSaveFile(File("preview.csv"));
  Export();
  // Seven albums, six to a row: the first row is kept too, the second has one cell and five empty.
  const std::string expected =
      ToGbk(u"1.相册A,2.相册B,3.相册C,4.相册D,5.相册E,6.相册F,\r\n") + ToGbk(u"7.相册G,,,,,,\r\n");
  EXPECT_EQ(ReadFile(harness.Home() / "preview.csv"), expected);
}

}  // namespace
}  // namespace velkado::test
