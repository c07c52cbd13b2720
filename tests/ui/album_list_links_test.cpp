// The search box and the filter on the real window's album grid: which row "下一个" and "上一个"
// find, what the search leaves selected for the download, the filter's one rebuild, and the site
// list following the address box.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/album_list.h"
#include "core/run_context.h"
#include "ui/album_search_dialog.h"
#include "ui/album_table.h"
#include "ui/gui_harness.h"
#include "ui/main_window.h"
#include "ui/suggestion_combo_box.h"
#include "ui/window_bridge.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;

class SearchFilterTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.Start(); }

  void List(const std::u16string& name, std::int32_t count = -1, const std::u16string& pageUrl = {}) {
    AlbumRecord album;
    album.name = name;
    album.pictureCount = count;
    album.pageUrl = pageUrl;
    harness.App().Bridge().AddAlbumRow(AddAlbum(harness.Context().state.albumList, album) - 1);
  }
  void ListSample() {
    List(u"ABC 相机", 12);
    List(u"手机 abc", 3);
    List(u"耳机", 7);
    List(u"abc 平板", 1);
  }
  AlbumTable* Grid() { return harness.Control<AlbumTable>("albumTable"); }
  AlbumSearchDialog* OpenSearch() {
    emit harness.Control<QLabel>("searchLink")->linkActivated(QStringLiteral("#"));
    AlbumSearchDialog* box = harness.Window()->SearchDialog();
    EXPECT_NE(box, nullptr);
    EXPECT_TRUE(box && box->isVisible());
    return box;
  }
  template <class Widget>
  static Widget* In(QWidget* dialog, const char* name) {
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  int FoundRow() { return Grid()->currentRow(); }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int row = Grid()->NextSelectedRow(-1); row != -1; row = Grid()->NextSelectedRow(row)) rows.push_back(row);
    return rows;
  }
  // Runs the filter with `keyword`; "筛选" when `apply`, else "×".
  void Filter(const QString& keyword, bool apply = true) {
    OnNextModal([&](QWidget* box) {
      EXPECT_FALSE(In<QPushButton>(box, "previousButton")->isVisible());
      EXPECT_FALSE(In<QCheckBox>(box, "matchCaseBox")->isVisible());
      EXPECT_EQ(In<QPushButton>(box, "filterButton")->text(), QStringLiteral("筛选"));
      In<QLineEdit>(box, "keywordEdit")->setText(keyword);
      In<QPushButton>(box, apply ? "filterButton" : "closeButton")->click();
    });
    emit harness.Control<QLabel>("filterLink")->linkActivated(QStringLiteral("#"));
  }

  Shop shop;
  GuiHarness harness;
};

TEST_F(SearchFilterTest, NextAndPreviousFindRowsAndGoRoundTheEnds) {
  ListSample();
  AlbumSearchDialog* box = OpenSearch();
  EXPECT_EQ(In<QPushButton>(box, "nextButton")->text(), QStringLiteral("下一个"));
  In<QLineEdit>(box, "keywordEdit")->setText(QStringLiteral("  abc "));
  struct Step {
    const char* button;  // "nextButton" 下一个, "previousButton" 上一个
    int row;
  };
  // From no current row; without "区分大小写" "ABC" matches too. Only the current row moves.
  const Step steps[] = {{"nextButton", 0}, {"nextButton", 1},     {"nextButton", 3},
                        {"nextButton", 0}, {"previousButton", 3}, {"previousButton", 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.button << " -> " << step.row);
    In<QPushButton>(box, step.button)->click();
    EXPECT_EQ(FoundRow(), step.row);
    EXPECT_TRUE(SelectedRows().empty());
  }
  Grid()->ClearCellSelection();
  In<QPushButton>(box, "previousButton")->click();  // upwards from nothing: the last match
  EXPECT_EQ(FoundRow(), 3);

  In<QCheckBox>(box, "matchCaseBox")->setChecked(true);  // "区分大小写"
  In<QLineEdit>(box, "keywordEdit")->setText(QStringLiteral("ABC"));
  In<QPushButton>(box, "nextButton")->click();
  EXPECT_EQ(FoundRow(), 0);
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
}

TEST_F(SearchFilterTest, WholeTextMeansTheWholeCell) {
  ListSample();
  AlbumSearchDialog* box = OpenSearch();
  In<QCheckBox>(box, "wholeTextBox")->setChecked(true);  // "全字匹配"
  In<QLineEdit>(box, "keywordEdit")->setText(QStringLiteral("12"));
  In<QPushButton>(box, "nextButton")->click();
  EXPECT_EQ(FoundRow(), -1);  // the count cell holds "  12"; nothing said
  In<QCheckBox>(box, "wholeTextBox")->setChecked(false);
  In<QPushButton>(box, "nextButton")->click();
  EXPECT_EQ(FoundRow(), 0);
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());

  In<QLineEdit>(box, "keywordEdit")->setText(QStringLiteral(" \u3000"));
  In<QPushButton>(box, "nextButton")->click();
  EXPECT_EQ(harness.Desktop().Informed(), QStringList{QStringLiteral("关键字不能为空")});
  EXPECT_EQ(FoundRow(), 0);
}

TEST_F(SearchFilterTest, TheBoxLeavesTheSelectionAloneAndMovesByItsBackground) {
  ListSample();
  const auto clickRow = [&](int row) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Grid()->visualItemRect(Grid()->item(row, 1)).center());
  };
  AlbumSearchDialog* box = OpenSearch();
  clickRow(0);
  clickRow(2);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));  // clicks add to the selection while it is open
  // The search goes on from the row clicked last.
  In<QLineEdit>(box, "keywordEdit")->setText(QStringLiteral("abc"));
  In<QPushButton>(box, "nextButton")->click();
  EXPECT_EQ(FoundRow(), 3);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));

  const QPoint before = box->pos();
  QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(45, 25), box->mapToGlobal(QPointF(45, 25)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(box, &move);
  QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(45, 25));
  EXPECT_EQ(box->pos(), before + QPoint(40, 20));

  In<QPushButton>(box, "closeButton")->click();  // "×"
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));

  // The same box comes back; the preview mode hides it and the search link is off there.
  EXPECT_EQ(OpenSearch(), box);
  harness.Control<QCheckBox>("previewBox")->click();
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(harness.AnyControl("searchLink")->isEnabled());
  EXPECT_FALSE(harness.AnyControl("filterLink")->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return harness.App().Bridge().previewState == PreviewState::Idle; }));
}

TEST_F(SearchFilterTest, FindingAnAlbumKeepsTheAlbumsChosenForTheDownload) {
  shop.ServeProduct(u"测试相机", {"picture1.jpg", "picture2.png"});
  const fs::path save = harness.Home() / "save";
  harness.Control<SuggestionComboBox>("addressBox")->SetText(QString::fromStdU16String(shop.ProductAddress()));
  harness.Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString(save.string() + "/"));
  harness.Control<QPushButton>("getAlbumsButton")->click();
  // The job has ended once its state is idle; its closing line came before.
  const auto done = [&] {
    return harness.Control<QLabel>("statusLine")->text().startsWith(QStringLiteral("下载完毕")) &&
           harness.Context().state.downloadState == DownloadState::Idle;
  };
  ASSERT_TRUE(WaitUntil(done));
  fs::remove_all(save);
  // The same product again: the download reads its page anew.
  List(u"另一个相册", -1, shop.ProductAddress());
  List(u"第三个相册", -1, shop.ProductAddress());
  Grid()->ClearCellSelection();
  for (int row : {0, 2}) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Grid()->visualItemRect(Grid()->item(row, 1)).center());
  }
  ASSERT_EQ(SelectedRows(), (std::vector<int>{0, 2}));

  AlbumSearchDialog* box = OpenSearch();
  In<QLineEdit>(box, "keywordEdit")->setText(QStringLiteral("另一个"));
  In<QPushButton>(box, "nextButton")->click();
  EXPECT_EQ(FoundRow(), 1);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2}));
  harness.Control<QLabel>("statusLine")->clear();
  harness.Control<QPushButton>("downloadButton")->click();
  ASSERT_TRUE(WaitUntil(done));
  EXPECT_TRUE(fs::exists(save / "京东" / "测试相机"));
  EXPECT_TRUE(fs::exists(save / "京东" / "第三个相册"));
  EXPECT_FALSE(fs::exists(save / "京东" / "另一个相册"));
}

TEST_F(SearchFilterTest, TheFilterShowsMatchingNamesOnceAndNothingWhenNoneMatch) {
  ListSample();
  AlbumSearchDialog* search = OpenSearch();
  Filter(QStringLiteral(" abc "));
  EXPECT_FALSE(search->isVisible());  // the filter puts the search away
  ASSERT_EQ(Grid()->rowCount(), 2);   // exact case: "ABC 相机" stays out
  EXPECT_EQ(Grid()->ItemText(0, 1), QStringLiteral("手机 abc"));
  EXPECT_EQ(Grid()->ItemText(0, 0), QStringLiteral("0001"));
  EXPECT_EQ(Grid()->ItemText(1, 1), QStringLiteral("abc 平板"));
  EXPECT_EQ(Grid()->CellData(1, 0), 3);
  EXPECT_TRUE(harness.Window()->Grid().FilterText().empty());  // applied once

  Filter(QStringLiteral("没有这个"));
  EXPECT_EQ(Grid()->rowCount(), 0);  // the header only
  EXPECT_TRUE(Grid()->horizontalHeader()->isVisible());

  Filter(QStringLiteral("耳机"), /*apply=*/false);  // "×" changes nothing
  EXPECT_EQ(Grid()->rowCount(), 0);

  Filter(QString());  // an empty keyword shows every album
  EXPECT_EQ(Grid()->rowCount(), 4);
  EXPECT_FALSE(harness.Control<QLabel>("filterState")->isVisible());
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());

  // A filter that leaves albums out says how many it shows; "显示全部" brings the others back,
  // the chosen album still chosen.
  Filter(QStringLiteral("abc"));
  ASSERT_EQ(Grid()->rowCount(), 2);
  Grid()->SelectRow(1);
  auto* state = harness.Control<QLabel>("filterState");
  EXPECT_TRUE(state->isVisible());
  EXPECT_TRUE(state->text().startsWith(QStringLiteral("筛选：显示2/4个"))) << state->text().toStdString();
  emit state->linkActivated(QStringLiteral("#"));
  EXPECT_EQ(Grid()->rowCount(), 4);
  EXPECT_FALSE(state->isVisible());
  EXPECT_EQ(harness.Window()->Grid().ChosenAlbums(), std::vector<std::int32_t>{3});
}

TEST_F(SearchFilterTest, TheSiteListFollowsTheAddressAndTheAlbumKindsMakeRoom) {
  harness.Window()->SetSiteList(std::vector<std::u16string>(17, u"站点"));
  auto* sites = harness.Control<QComboBox>("siteList");
  auto* kinds = harness.Control<QComboBox>("albumKindList");
  auto* address = harness.Control<SuggestionComboBox>("addressBox");
  ASSERT_EQ(sites->currentIndex(), 16);
  EXPECT_FALSE(kinds->isVisible());

  struct Case {
    QString typed;
    int site, kind;  // kind -1: the kind list is hidden
  };
  const Case cases[] = {
      {QStringLiteral("http://t.qq.com/someone"), 0, 2},
      {QStringLiteral("http://item.jd.com/100012043978.html"), 0, 0},  // keeps the site, kind back to 0
      {QStringLiteral("http://qun.qq.com/air/1"), 0, 1},
      {QStringLiteral("http://photo.163.com/a"), 2, -1},
      {QStringLiteral("https://item.taobao.com/a"), 2, -1},  // no "http://": nothing changes
      {QStringLiteral("http://item.taobao.com/a"), 11, -1},
      {QStringLiteral("http://item.jd.com/100012043978.html"), 11, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    address->SetText(c.typed);
    QCoreApplication::processEvents();
    EXPECT_EQ(sites->currentIndex(), c.site);
    EXPECT_EQ(kinds->isVisible(), c.kind != -1);
    if (c.kind != -1) {
      EXPECT_EQ(kinds->currentIndex(), c.kind);
      EXPECT_TRUE(
          WaitUntil([&] { return address->geometry().left() > kinds->geometry().right(); }, std::chrono::seconds(2)));
    } else {
      // The box widens over the hidden list, once the window next lays itself out.
      EXPECT_TRUE(
          WaitUntil([&] { return address->geometry().left() == kinds->geometry().left(); }, std::chrono::seconds(2)))
          << address->geometry().left() << " " << kinds->geometry().left();
    }
  }
  // A pick from the address box's drop-down is an address change too.
  address->AddSuggestion(QStringLiteral("http://user.qzone.qq.com/1"));
  address->setCurrentIndex(0);
  EXPECT_EQ(sites->currentIndex(), 0);
  EXPECT_EQ(address->Text(), QStringLiteral("http://user.qzone.qq.com/1"));
}

}  // namespace
}  // namespace velkado::test
