// The album grid in the real window: rows, sorting, preview cells with thumbnails, and what a
// selection gives the download job.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QHeaderView>
#include <QTest>
#include <filesystem>

#include "core/album_list.h"
#include "core/run_context.h"
#include "text/code_page.h"
#include "text/text_helpers.h"
#include "ui/album_table.h"
#include "ui/gui_harness.h"
#include "ui/main_window.h"
#include "ui/window_bridge.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;

class AlbumGridTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.Start(); }

  // Lists an album as the page reader does: into the list, then its row through the window bridge.
  void List(const std::u16string& name, const std::u16string& cover = u"", std::int32_t count = -1,
            const std::u16string& page = u"") {
    AlbumRecord album;
    album.name = name;
    album.coverUrl = cover;
    album.pageUrl = page;
    album.pictureCount = count;
    const std::int32_t total = AddAlbum(harness.Context().state.albumList, album);
    harness.App().Bridge().AddAlbumRow(total - 1);
  }
  AlbumTable* Grid() { return harness.Control<AlbumTable>("albumTable"); }
  QCheckBox* PreviewBox() { return harness.Control<QCheckBox>("previewBox"); }
  void TogglePreview() {
    PreviewBox()->click();
    ASSERT_TRUE(WaitUntil([&] { return harness.App().Bridge().previewState == PreviewState::Idle; }));
  }
  void ClickCell(int row, int column) {
    const QRect cell = Grid()->visualItemRect(Grid()->item(row, column));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }

  Shop shop;
  GuiHarness harness;
};

TEST_F(AlbumGridTest, RowsShowTheAlbumAndALongNameIsCutInTheRecordToo) {
  List(std::u16string(81, u'长'), u"", 7);
  List(u"第二", u"", -1);
  ASSERT_EQ(Grid()->rowCount(), 2);
  EXPECT_EQ(Grid()->ItemText(0, 1), QString(80, QChar(u'长')));
  EXPECT_EQ(AlbumAt(harness.Context().state.albumList, 0).name, std::u16string(80, u'长'));
  EXPECT_EQ(Grid()->ItemText(0, 2), QStringLiteral("   7"));
  EXPECT_EQ(Grid()->ItemText(1, 0), QStringLiteral("0002"));
  EXPECT_EQ(Grid()->ItemText(1, 2), QStringLiteral("未知"));
  EXPECT_EQ(Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("名称"));
}

TEST_F(AlbumGridTest, PlainClicksAddToTheSelectionAndSortingKeepsTheChosenAlbum) {
  for (const char16_t* name : {u"b 乙", u"c 丙", u"a 甲"}) List(name);
  ClickCell(0, 1);  // b
  ClickCell(2, 1);  // a: added, b stays
  EXPECT_EQ(harness.Window()->Grid().ChosenAlbums(), (std::vector<std::int32_t>{0, 2}));
  ClickCell(2, 1);  // a again: off
  ASSERT_EQ(harness.Window()->Grid().ChosenAlbums(), (std::vector<std::int32_t>{0}));

  auto* header = Grid()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
  EXPECT_EQ(Grid()->ItemText(0, 1), QStringLiteral("a 甲"));
  EXPECT_EQ(Grid()->ItemText(1, 1), QStringLiteral("b 乙"));
  EXPECT_EQ(Grid()->ItemText(0, 0), QStringLiteral("0001"));  // renumbered in the new order
  EXPECT_EQ(Grid()->ItemText(2, 0), QStringLiteral("0003"));
  // The selection moved with its album: the job still takes b.
  EXPECT_EQ(harness.Window()->Grid().ChosenAlbums(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(Grid()->NextSelectedRow(-1), 1);

  Grid()->SortByColumn(1);  // a second click on the same column reverses
  EXPECT_EQ(Grid()->ItemText(0, 1), QStringLiteral("c 丙"));
  Grid()->SortByColumn(0);  // column 0 does not sort from the header; by hand it is a code-unit sort too
  harness.Control<QCheckBox>("selectAllBox")->click();
  EXPECT_EQ(harness.Window()->Grid().ChosenAlbums().size(), 3u);
  harness.Control<QCheckBox>("selectAllBox")->click();
  EXPECT_TRUE(harness.Window()->Grid().ChosenAlbums().empty());
}

// The counter and the "全选" box always say what is chosen, and a change of view keeps it.
TEST_F(AlbumGridTest, TheSelectionIsCountedShownInSelectAllAndKeptAcrossViews) {
  for (const char16_t* name : {u"一", u"二", u"三", u"四"}) List(name);
  auto* selectAll = harness.Control<QCheckBox>("selectAllBox");
  auto* counter = harness.Control<QLabel>("selectionCount");
  const auto shows = [&](const QString& count, Qt::CheckState state) {
    EXPECT_EQ(counter->text(), count);
    EXPECT_EQ(selectAll->checkState(), state);
  };
  // The check marks of the list's rows, row by row.
  const auto marks = [&] {
    std::string seen;
    for (int row = 0; row < Grid()->rowCount(); ++row) seen += Grid()->item(row, 0)->checkState() == Qt::Checked ? 'x' : '.';
    return seen;
  };
  shows(QStringLiteral("已选0/4"), Qt::Unchecked);
  EXPECT_EQ(marks(), "....");
  ClickCell(1, 1);
  ClickCell(3, 1);
  shows(QStringLiteral("已选2/4"), Qt::PartiallyChecked);
  EXPECT_EQ(marks(), ".x.x");
  // A click on the mark itself lets the row go, as a click anywhere on the row does.
  const QRect first = Grid()->visualItemRect(Grid()->item(1, 0));
  QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 12, first.center().y()));
  EXPECT_EQ(marks(), "...x");
  ClickCell(1, 1);
  EXPECT_EQ(marks(), ".x.x");

  for (int flip = 0; flip < 2; ++flip) {
    TogglePreview();
    SCOPED_TRACE(PreviewBox()->isChecked() ? "preview" : "list");
    EXPECT_EQ(harness.Window()->Grid().ChosenAlbums(), (std::vector<std::int32_t>{1, 3}));
    shows(QStringLiteral("已选2/4"), Qt::PartiallyChecked);
  }
  EXPECT_EQ(marks(), ".x.x");  // back in the list

  // Sorted by name, the marks go with their rows.
  Grid()->SortByColumn(1);  // 一 二 三 四 by code units: 一 三 二 四
  EXPECT_EQ(marks(), "..xx");

  selectAll->click();  // from partly chosen: every album
  shows(QStringLiteral("已选4/4"), Qt::Checked);
  EXPECT_EQ(marks(), "xxxx");
  selectAll->click();
  shows(QStringLiteral("已选0/4"), Qt::Unchecked);
  EXPECT_EQ(marks(), "....");
}

TEST_F(AlbumGridTest, SevenAlbumsInPreviewMakeTwoRowsWithThumbnailsFromTheirCovers) {
  List(u"一", shop.ServeCover("picture1.jpg"), -1, u"http://item.jd.com/100012043978.html");
  List(u"二", shop.ServeCover("picture2.png"));
  List(u"坏", FromUtf8(shop.Server().Url("/cover/missing.jpg")));  // 404: text only
  List(u"空");                                                       // no cover at all
  for (const char16_t* name : {u"五", u"六", u"七"}) List(name);

  // The window of the old fixed size holds six cells to a row.
  harness.Window()->resize(846, 561);
  TogglePreview();
  EXPECT_TRUE(PreviewBox()->isChecked());
  ASSERT_EQ(Grid()->rowCount(), 2);
  EXPECT_EQ(Grid()->columnCount(), 6);
  EXPECT_EQ(Grid()->ItemText(0, 0), QStringLiteral("1.一"));
  EXPECT_EQ(Grid()->ItemText(0, 5), QStringLiteral("6.六"));
  EXPECT_EQ(Grid()->ItemText(1, 0), QStringLiteral("7.七"));
  EXPECT_EQ(Grid()->item(1, 1), nullptr);
  EXPECT_EQ(Grid()->columnWidth(0), 129);

  // Covers are stored as <index>.jpg and shown at exactly 113 x 120.
  EXPECT_TRUE(fs::exists(harness.ThumbnailFolder() / "0.jpg"));
  EXPECT_TRUE(fs::exists(harness.ThumbnailFolder() / "1.jpg"));
  EXPECT_FALSE(fs::exists(harness.ThumbnailFolder() / "2.jpg"));
  const QPixmap thumb = Grid()->item(0, 0)->data(Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(thumb.size(), QSize(113, 120));
  EXPECT_FALSE(Grid()->item(0, 2)->data(Qt::DecorationRole).isValid());
  EXPECT_FALSE(Grid()->item(0, 3)->data(Qt::DecorationRole).isValid());
  EXPECT_EQ(AlbumAt(harness.Context().state.albumList, 1).thumbIndex, 1);
  EXPECT_EQ(AlbumAt(harness.Context().state.albumList, 2).thumbIndex, -1);
  // A cover is asked for as the album's pictures are: from its product page, where it has one.
  for (const ReceivedRequest& request : shop.Server().Requests()) {
    SCOPED_TRACE(request.target);
    EXPECT_EQ(request.Header("Referer"), request.target == "/cover/picture1.jpg" ? "http://item.jd.com/100012043978.html" : "");
  }
  // The links that only work on the list are off in preview.
  EXPECT_FALSE(harness.AnyControl("searchLink")->isEnabled());

  // Picking thumbnails gives the albums row by row; back to the list, no cover is fetched again.
  ClickCell(1, 0);
  ClickCell(0, 4);
  EXPECT_EQ(harness.Window()->Grid().ChosenAlbums(), (std::vector<std::int32_t>{4, 6}));
  const std::size_t requests = shop.Server().RequestCount();
  TogglePreview();
  TogglePreview();
  EXPECT_EQ(shop.Server().RequestCount(), requests + 1);  // only the missing cover is tried again
  EXPECT_EQ(Grid()->rowCount(), 2);
  TogglePreview();
  EXPECT_EQ(Grid()->rowCount(), 7);
  EXPECT_TRUE(harness.AnyControl("searchLink")->isEnabled());
}

TEST_F(AlbumGridTest, TheToggleDuringARebuildOnlyOffersToStopIt) {
  for (int i = 0; i < 3; ++i) List(u"慢" + NumberText(i), shop.ServeCover("picture1.jpg", 600));
  PreviewBox()->click();
  ASSERT_EQ(harness.App().Bridge().previewState, PreviewState::Running);

  harness.Desktop().AnswerNext(false);
  PreviewBox()->click();
  EXPECT_TRUE(PreviewBox()->isChecked());
  EXPECT_EQ(harness.App().Bridge().previewState, PreviewState::Running);
  EXPECT_EQ(harness.Desktop().Asked(), QStringList{QStringLiteral("提示|模式转换未完成,是否中断?")});

  harness.Desktop().AnswerNext(true);
  PreviewBox()->click();
  EXPECT_TRUE(PreviewBox()->isChecked());
  ASSERT_TRUE(WaitUntil([&] { return harness.App().Bridge().previewState == PreviewState::Idle; }));
  // It stopped after the album in hand: not every album got its cell.
  int cells = 0;
  for (int column = 0; column < Grid()->columnCount(); ++column) cells += Grid()->item(0, column) ? 1 : 0;
  EXPECT_LT(cells, 3);
}

}  // namespace
}  // namespace velkado::test
