// The real main window on the off-screen platform, driven as a user drives it, against the
// loopback shop; boxes are answered by the scripted desktop.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <QCompleter>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QTest>
#include <QComboBox>
#include <atomic>
#include <filesystem>
#include <set>
#include <fstream>

#include "analysis/loopback_proxy.h"
#include "core/album_cells.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings_history.h"
#include "core/site_index.h"
#include "service/stub_service.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/workbook_reader.h"
#include "text/code_page.h"
#include "ui/album_table.h"
#include "ui/gui_harness.h"
#include "ui/main_window.h"
#include "ui/splash_screen.h"
#include "ui/suggestion_combo_box.h"
#include "ui/window_bridge.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ui;

const std::vector<std::string> kThreePictures = {"picture1.jpg", "picture2.png", "picture3.gif"};

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// A row with a colour of its own in every cell shown: the mark of a failure.
bool RowColoured(const AlbumTable& grid, int row) {
  for (const int column : {0, 1, 2, 3, 4}) {
    const QTableWidgetItem* cell = grid.item(row, column);
    if (!cell || cell->background().style() == Qt::NoBrush) return false;
  }
  return true;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // The window with the product address typed in and the save folder set.
  void StartWithProduct() {
    harness.Start();
    Control<SuggestionComboBox>("addressBox")->SetText(Q(shop.ProductAddress()));
    Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString((harness.Home() / "save").string() + "/"));
  }

  template <class Widget>
  Widget* Control(const char* name) {
    return harness.Control<Widget>(name);
  }
  QString Text(const char* name) {
    if (auto* button = qobject_cast<QPushButton*>(harness.AnyControl(name))) return button->text();
    if (auto* label = qobject_cast<QLabel*>(harness.AnyControl(name))) return label->text();
    return {};
  }
  bool Enabled(const char* name) { return harness.AnyControl(name)->isEnabled(); }
  fs::path Album(const char* name) { return harness.Home() / "save" / "京东" / name; }

  void Drop(const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // As the desktop delivers a drop: the drag enters first, and only an accepted one may drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(harness.Window(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(harness.Window(), &drop);
  }

  Shop shop;
  GuiHarness harness;  // after the shop: the window's threads end before the shop goes
};

TEST_F(MainWindowTest, TheSplashShowsUntilTheStartUpEndsAndGetAlbumsWaitsForIt) {
  // A service that answers after a while keeps the start-up going.
  StubService service;
  ScriptedReply stageOne = HttpReply(200, "OK", StageOne({service.Address("/doc.htm")}));
  stageOne.delayBeforeMs = 800;
  service.ServeReply("/cfg.htm", stageOne);
  service.Serve("/doc.php", StageTwo(Record(u"14.05.13.01"), SiteNames()));
  std::ofstream(harness.ProgramFolder() / "service.conf") << "# the stub\n" << ToUtf8(service.Address("/cfg.htm")) << "\n";
  shop.ServeProduct(u"测试相机", kThreePictures);
  harness.Start(false);

  ASSERT_NE(harness.Window()->Splash(), nullptr);
  EXPECT_TRUE(harness.Window()->Splash()->isVisible());
  EXPECT_FALSE(harness.Window()->isVisible());
  Control<SuggestionComboBox>("addressBox")->SetText(Q(shop.ProductAddress()));
  Control<QPushButton>("getAlbumsButton")->click();
  EXPECT_EQ(harness.Context().state.retrievalState, RetrievalState::Idle);
  QTest::qWait(300);
  EXPECT_TRUE(harness.Window()->Splash()->isVisible());  // no time-out of its own

  ASSERT_TRUE(WaitUntil([&] { return harness.Window()->isVisible(); }));
  EXPECT_TRUE(WaitUntil([&] { return harness.Window()->Splash() == nullptr; }));
  ASSERT_TRUE(WaitUntil([&] { return harness.Context().state.ready.load(); }));
  EXPECT_EQ(shop.Server().RequestCount(), 0u);  // the product page was never asked for
  // The site list came from the service, with JD (entry 16) selected; the album kinds stay hidden.
  auto* sites = Control<QComboBox>("siteList");
  ASSERT_TRUE(WaitUntil([&] { return !Text("serviceNotice").isEmpty(); }));
  EXPECT_EQ(sites->count(), 17);
  EXPECT_EQ(sites->currentIndex(), 16);
  EXPECT_TRUE(sites->isVisible());
  EXPECT_FALSE(harness.AnyControl("albumKindList")->isVisible());
  EXPECT_TRUE(Text("serviceNotice").startsWith(QStringLiteral("已是最新版本")));
  EXPECT_TRUE(Text("serviceNotice").endsWith(QStringLiteral("Srv Info:1_1")));
  EXPECT_FALSE(harness.AnyControl("updateLink")->isVisible());
}

TEST_F(MainWindowTest, ANewerVersionOpensTheUpdatePageAndEndsTheProgram) {
  StubService service;
  service.Serve("/cfg.htm", StageOne({service.Address("/doc.htm")}));
  service.Serve("/doc.php", StageTwo(Record(u"14.05.13.02#更新说明"), SiteNames()));
  // The variable wins over the file.
  std::ofstream(harness.ProgramFolder() / "service.conf") << ToUtf8(RefusedAddress("/cfg.htm")) << "\n";
  setenv("VELKADO_SERVICE", ("not-an-address " + ToUtf8(service.Address("/cfg.htm"))).c_str(), 1);
  std::atomic<int> ended{-1};
  harness.Options().service.endProcess = [&](int code) { ended = code; };
  harness.Start();

  ASSERT_TRUE(WaitUntil([&] { return ended != -1; }));
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(harness.AnyControl("updateLink")->isVisible());
  ASSERT_EQ(harness.Desktop().Opened().size(), 1u);
  EXPECT_EQ(harness.Desktop().Opened()[0], QUrl(Q(kUpdatePage)));
  EXPECT_EQ(harness.Desktop().Informed().size(), 1);  // the update notice came first
  // The link opens the same page.
  emit Control<QLabel>("updateLink")->linkActivated(QStringLiteral("#"));
  EXPECT_EQ(harness.Desktop().Opened().size(), 2u);
  EXPECT_EQ(service.TargetsOf("/cfg.htm").size(), 1u);
  unsetenv("VELKADO_SERVICE");
}

TEST_F(MainWindowTest, WithoutAServiceTheWindowIsReadyAtOnceAndAsksNobody) {
  // Every request of the process would reach this server.
  LoopbackServer anywhere;
  const LoopbackProxy proxy(anywhere);
  harness.Start(false);

  // Ready when the start returns: no splash, no exchange to wait for.
  EXPECT_EQ(harness.Window()->Splash(), nullptr);
  EXPECT_TRUE(harness.Window()->isVisible());
  EXPECT_TRUE(harness.Context().state.ready);
  EXPECT_TRUE(Enabled("getAlbumsButton"));
  QTest::qWait(1500);
  EXPECT_EQ(anywhere.RequestCount(), 0u);
  EXPECT_TRUE(Text("serviceNotice").isEmpty());
  EXPECT_FALSE(harness.AnyControl("siteList")->isVisible());
  // The address box starts the row, at the window's margin.
  auto* address = Control<SuggestionComboBox>("addressBox");
  EXPECT_TRUE(WaitUntil([&] { return address->geometry().left() < 30; }, std::chrono::seconds(2)))
      << address->geometry().left();
}

TEST_F(MainWindowTest, AProductIsListedAndDownloadedFromTheButton) {
  shop.ServeProduct(u"测试相机", kThreePictures);
  StartWithProduct();
  EXPECT_TRUE(Control<QLabel>("startupNotice")->isVisible());
  EXPECT_FALSE(Enabled("downloadButton"));

  QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] {
    return Text("statusLine").startsWith(QStringLiteral("下载完毕")) &&
           harness.Context().state.downloadState == DownloadState::Idle;
  }));

  auto* grid = Control<AlbumTable>("albumTable");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->ItemText(0, 0), QStringLiteral("0001"));
  EXPECT_EQ(grid->ItemText(0, 1), QStringLiteral("测试相机"));
  // Once listed and saved, the row counts the pictures and says the album is done.
  EXPECT_EQ(grid->ItemText(0, 2), QStringLiteral("3"));
  EXPECT_EQ(grid->ItemText(0, 4), QStringLiteral("完成"));
  EXPECT_FALSE(RowColoured(*grid, 0));
  EXPECT_EQ(Control<QGroupBox>("albumGroup")->title(), QStringLiteral("相册列表(共1个)"));
  EXPECT_EQ(Text("getAlbumsButton"), QStringLiteral("获取相册"));
  EXPECT_EQ(Text("downloadButton"), QStringLiteral("下载"));
  EXPECT_TRUE(Enabled("downloadButton"));
  EXPECT_FALSE(Control<QLabel>("startupNotice")->isVisible());
  EXPECT_EQ(Text("progressLine"), QString());
  EXPECT_EQ(harness.Context().state.downloadState, DownloadState::Idle);
  for (const std::string& picture : {std::string("picture1.jpg"), std::string("picture2.png")}) {
    EXPECT_EQ(ReadFile(Album("测试相机") / ("主图_" + picture.substr(7, 1) + ".jpg")), ShopPictureBytes(picture));
  }
  EXPECT_TRUE(fs::exists(Album("测试相机") / "主图_3.jpg"));
  // The job's workbook: named in the status line, and "打开" beside it opens it in the desktop's
  // program for it.
  auto* openSheet = Control<QPushButton>("openSheetButton");
  ASSERT_TRUE(WaitUntil([&] { return openSheet->isVisible(); }));
  std::vector<fs::path> books;
  for (const auto& entry : fs::directory_iterator(Album("测试相机").parent_path())) {
    if (entry.path().extension() == ".xlsx") books.push_back(entry.path());
  }
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(Text("statusLine"), QStringLiteral("下载完毕，商品表：") + QString::fromStdString(books[0].filename().string()));
  EXPECT_EQ(openSheet->text(), QStringLiteral("打开"));
  QTest::mouseClick(openSheet, Qt::LeftButton);
  ASSERT_FALSE(harness.Desktop().Opened().empty());
  EXPECT_EQ(harness.Desktop().Opened().back(), QUrl::fromLocalFile(QString::fromStdString(books[0].string())));
  // The address went into the history and the box's suggestions.
  EXPECT_TRUE(Control<SuggestionComboBox>("addressBox")->Suggestions().contains(Q(shop.ProductAddress())));
  // The one box of a download: the listing's end (answered at once here).
  EXPECT_EQ(harness.Desktop().Informed(), QStringList{QStringLiteral("主图列表已读取完毕")});
  // "导出商品表…" writes one again for the album in the grid, from the files as they are now.
  fs::remove(Album("测试相机") / "主图_3.jpg");
  const fs::path exported = harness.Home() / "导出";
  harness.Desktop().AnswerSaveFile(QString::fromStdString(exported.string()));
  harness.Window()->findChild<QAction*>(QStringLiteral("exportProductSheetAction"))->trigger();
  const QString exportedSaid = QStringLiteral("商品表已导出：") + QString::fromStdString(exported.string()) + QStringLiteral(".xlsx");
  // Written away from the window's thread: the window goes on meanwhile and a box says the end.
  ASSERT_TRUE(WaitUntil([&] { return harness.Desktop().Informed().contains(exportedSaid); }));
  const std::optional<test::Workbook> book = test::ReadWorkbook(exported.string() + ".xlsx");
  ASSERT_TRUE(book);
  EXPECT_EQ(book->Sheet("商品")->At("C2"), "测试相机");
  EXPECT_EQ(book->Sheet("商品")->At("N2"), "完成");
  EXPECT_EQ(book->Sheet("图片")->RowCount(), 4u);
  EXPECT_EQ(book->Sheet("图片")->pictureCells.size(), 2u);  // the file that is gone has none
  EXPECT_EQ(Text("progressLine"), QString());
}

// A picture the shop no longer has is said where the album is: in its row's "备注", after the
// job's closing line; it leaves no file and the album no history.
TEST_F(MainWindowTest, AFailedPictureIsSaidInItsAlbumsRemark) {
  shop.ServeProduct(u"测试相机", kThreePictures);
  shop.Server().Route("/n0/jfs/picture2.png", HttpReply(404, "Not Found", "<html>404</html>", "Content-Type: text/html\r\n"));
  StartWithProduct();

  QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
  const QString failed = QStringLiteral("1张图片下载失败：服务器回答 HTTP 404 1张");
  ASSERT_TRUE(WaitUntil([&] { return Text("statusLine").startsWith(QStringLiteral("下载完毕，") + failed); }))
      << Text("statusLine").toStdString();

  auto* grid = Control<AlbumTable>("albumTable");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->ItemText(0, 3), failed);
  const auto showsFailure = [&] {
    EXPECT_EQ(grid->ItemText(0, 2), QStringLiteral("2/3"));
    EXPECT_EQ(grid->ItemText(0, 4), QStringLiteral("失败"));
    EXPECT_TRUE(RowColoured(*grid, 0));
    EXPECT_EQ(grid->item(0, 1)->toolTip(), failed);
  };
  showsFailure();
  EXPECT_TRUE(fs::exists(Album("测试相机") / "主图_1.jpg"));
  EXPECT_FALSE(fs::exists(Album("测试相机") / "主图_2.jpg"));
  EXPECT_FALSE(fs::exists(Album("测试相机") / "pic.kvt"));
  // The remark stays when the grid is drawn anew, and goes with the next list.
  for (int flip = 0; flip < 2; ++flip) {
    Control<QCheckBox>("previewBox")->click();
    ASSERT_TRUE(WaitUntil([&] { return harness.App().Bridge().previewState == PreviewState::Idle; }));
  }
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->ItemText(0, 3), failed);
  showsFailure();
}

// One address of a product in several colours with a description: the grid lists every album,
// all of them are selected and downloaded, each into its own folder, and no box stops the job
// once per album.
TEST_F(MainWindowTest, EveryAlbumOfAProductIsListedSelectedAndDownloaded) {
  const LoopbackProxy proxy(shop.Server());
  const std::string address = "http://item.jd.com/3888216.html";
  shop.Server().Route(address, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-2018-product.html"),
                                         "Content-Type: text/html\r\n"));
  for (const std::string sku : {"3458011", "5305784"}) {
    shop.Server().Route("http://item.jd.com/" + sku + ".html",
                        HttpReply(200, "OK",
                                  "<div class=\"sku-name\">c</div><div class=\"spec-items\"><ul class=\"lh\"><li><img src='"
                                  "//img11.360buyimg.com/n5/jfs/t1/" + sku + ".jpg'></li></ul></div>",
                                  "Content-Type: text/html; charset=utf-8\r\n"));
  }
  shop.Server().Route("http://cd.jd.com/description/channel?skuId=3888216&mainSkuId=3888216&cdn=2",
                      HttpReply(200, "OK", R"(showdesc({"content":"<img data-lazyload='//img30.360buyimg.com/jfs/d.jpg'>"}))"));
  const std::string jpeg = ShopPictureBytes("picture1.jpg");
  shop.Server().SetFallback([jpeg](const ReceivedRequest& request) {
    return request.target.find("360buyimg.com/") != std::string::npos ? HttpReply(200, "OK", jpeg)
                                                                        : HttpReply(404, "Not Found", "");
  });
  harness.Start();
  Control<SuggestionComboBox>("addressBox")->SetText(QString::fromStdString(address));
  Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString((harness.Home() / "save").string() + "/"));

  QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Text("statusLine").startsWith(QStringLiteral("下载完毕")); }));

  const QString title = QStringLiteral("【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待");
  const QStringList albums = {title, QStringLiteral("【灰色】") + title, QStringLiteral("【白色】") + title,
                              QStringLiteral("【详情】") + title};
  auto* grid = Control<AlbumTable>("albumTable");
  ASSERT_EQ(grid->rowCount(), albums.size());
  for (int row = 0; row < grid->rowCount(); ++row) {
    EXPECT_EQ(grid->ItemText(row, 1), albums[row]);
    EXPECT_EQ(grid->NextSelectedRow(row - 1), row);  // every album selected
  }
  EXPECT_EQ(Control<QGroupBox>("albumGroup")->title(), QStringLiteral("相册列表(共4个)"));
  EXPECT_EQ(ReadFile(Album("【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待") / "主图_8.jpg"), jpeg);
  EXPECT_EQ(ReadFile(Album("【灰色】【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待") / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(Album("【白色】【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待") / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(Album("【详情】【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待") / "详情图_1.jpg"), jpeg);
  EXPECT_EQ(harness.Desktop().Informed(), QStringList{});
}

// The grid shows 80 units of a long title; the album folder, and with it the history, takes the
// same name in the window and in velkado-cli, so both save a product into one folder.
TEST_F(MainWindowTest, ALongTitleNamesOneAlbumFolderInTheWindowAndInTheCli) {
  std::u16string title;
  for (int i = 0; title.size() < 90; ++i) title += static_cast<char16_t>(u'一' + i);
  shop.ServeProduct(title, {"picture1.jpg"});
  const std::u16string shown = title.substr(0, 80);
  StartWithProduct();
  QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Text("statusLine").startsWith(QStringLiteral("下载完毕")); }));
  EXPECT_EQ(Control<AlbumTable>("albumTable")->ItemText(0, 1), Q(shown));

  const fs::path cliSave = harness.Home() / "cli-save";
  ASSERT_EQ(RunProgram(VELKADO_CLI_PATH, {ToUtf8(shop.ProductAddress()), cliSave.string()},
                       {"PATH=/usr/bin:/bin", "HOME=" + harness.Home().string(),
                        "VELKADO_HOME=" + (harness.Home() / "cli-program").string(), "LANG=C.UTF-8"}),
            0);
  const auto folders = [](const fs::path& site) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(site)) {
      if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    return names;
  };
  EXPECT_EQ(folders(harness.Home() / "save" / "京东"), std::vector<std::string>{ToUtf8(shown)});
  EXPECT_EQ(folders(cliSave / "京东"), std::vector<std::string>{ToUtf8(shown)});
  EXPECT_TRUE(fs::exists(cliSave / "京东" / ToUtf8(shown) / "pic.kvt"));
}

TEST_F(MainWindowTest, AProductPageThatCannotBeReadSaysWhyInTheStatusLine) {
  harness.Start();
  Control<SuggestionComboBox>("addressBox")->SetText(Q(RefusedAddress("/item.jd.com/100012043978.html")));
  Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(WaitUntil([&] { return Text("getAlbumsButton") == QStringLiteral("获取相册") &&
                                     harness.Context().state.retrievalState == RetrievalState::Idle; }));
  EXPECT_TRUE(Text("statusLine").startsWith(QStringLiteral("读取商品页面失败："))) << Text("statusLine").toStdString();
  EXPECT_EQ(Control<QGroupBox>("albumGroup")->title(), QStringLiteral("相册列表(共0个)"));
  EXPECT_FALSE(Enabled("downloadButton"));
}

TEST_F(MainWindowTest, StopButtonsAskTheThreadsToStopAndTheControlsFollowTheStates) {
  shop.ServeProduct(u"慢相机", kThreePictures, /*pictureDelayMs=*/0, /*pageDelayMs=*/1000);
  StartWithProduct();

  // Retrieving: only the get-albums button (as the stop button) and the folder controls stay usable.
  Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(WaitUntil([&] { return Text("getAlbumsButton") == QStringLiteral("终止获取"); }));
  for (const char* name :
       {"siteList", "downloadButton", "addressBox", "previewBox", "searchLink", "filterLink", "exportLink"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  EXPECT_TRUE(Enabled("getAlbumsButton"));
  EXPECT_EQ(Text("statusLine"), QStringLiteral("正在获取相册列表，请稍等..."));
  Control<QPushButton>("getAlbumsButton")->click();
  EXPECT_EQ(harness.Context().state.retrievalState, RetrievalState::StopRequested);
  ASSERT_TRUE(WaitUntil([&] { return Text("getAlbumsButton") == QStringLiteral("获取相册"); }));
  EXPECT_EQ(harness.Context().state.retrievalState, RetrievalState::Idle);
  // Stopped while reading: the album is listed, but nothing is downloaded by itself.
  EXPECT_EQ(AlbumCount(harness.Context().state.albumList), 1);
  EXPECT_EQ(harness.Context().state.downloadState, DownloadState::Idle);
  EXPECT_EQ(shop.PictureRequests(), 0u);
  for (const char* name :
       {"siteList", "downloadButton", "addressBox", "previewBox", "searchLink", "filterLink", "exportLink"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }

  // Downloading: the address, folder and get-albums controls are locked; the rest stays usable.
  shop.ServeProduct(u"慢相机", kThreePictures, /*pictureDelayMs=*/1500);
  Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(WaitUntil([&] { return shop.PictureRequests() > 0; }));
  EXPECT_EQ(Text("downloadButton"), QStringLiteral("终止下载"));
  for (const char* name : {"siteList", "getAlbumsButton", "chooseFolderButton", "addressBox", "saveFolderBox"}) {
    EXPECT_FALSE(Enabled(name)) << name;
  }
  for (const char* name :
       {"downloadButton", "albumTable", "selectAllBox", "previewBox", "searchLink", "exportLink", "openFolderButton"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
  // "打开" opens the album being downloaded while a batch runs.
  Control<QPushButton>("openFolderButton")->click();
  ASSERT_EQ(harness.Desktop().Opened().size(), 1u);
  EXPECT_EQ(harness.Desktop().Opened()[0].toLocalFile(), QString::fromStdString(Album("慢相机").string() + "/"));

  Control<QPushButton>("downloadButton")->click();
  EXPECT_EQ(harness.Context().state.downloadState, DownloadState::StopRequested);
  EXPECT_TRUE(harness.Context().downloadStopFlag);
  ASSERT_TRUE(WaitUntil([&] { return Text("downloadButton") == QStringLiteral("下载"); }));
  EXPECT_TRUE(Text("statusLine").startsWith(QStringLiteral("下载完毕"))) << Text("statusLine").toStdString();
  for (const char* name : {"siteList", "getAlbumsButton", "chooseFolderButton", "addressBox", "saveFolderBox"}) {
    EXPECT_TRUE(Enabled(name)) << name;
  }
}

TEST_F(MainWindowTest, DroppedFilesAndFoldersSetTheSaveFolderOnce) {
  harness.Start();
  const fs::path pics = harness.Home() / "pics", dotted = harness.Home() / "my.pics";
  fs::create_directories(pics);
  fs::create_directories(dotted);
  std::ofstream(pics / "a.jpg") << "x";
  const QString picsFolder = QString::fromStdString(pics.string() + "/");

  struct Case {
    fs::path dropped;
    QString box;
  };
  const Case cases[] = {
      {pics / "a.jpg", picsFolder},
      {pics, picsFolder},
      {dotted, QString::fromStdString(dotted.string() + "/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped.string());
    Drop(QString::fromStdString(c.dropped.string()));
    EXPECT_EQ(Control<SuggestionComboBox>("saveFolderBox")->Text(), c.box);
  }
  // The same folder three times above went into the history once.
  const auto history = harness.Context().state.settings.History(kFolderHistoryList);
  EXPECT_EQ(Q(history[0]), QString::fromStdString(dotted.string() + "/"));
  EXPECT_EQ(Q(history[1]), picsFolder);
  EXPECT_EQ(history[2], u"");
  EXPECT_EQ(Control<SuggestionComboBox>("saveFolderBox")->Suggestions().count(picsFolder), 1);
  // And it is on disk: a new run starts with the newest folder in the box.
  const std::string saved = ReadFile(harness.ProgramFolder() / "soft.dat");
  EXPECT_NE(saved.find(Utf16Le(FromUtf8(dotted.string() + "/"))), std::string::npos);
}

TEST_F(MainWindowTest, TheFolderButtonsChooseAndOpen) {
  harness.Start();
  // A new program folder starts with the pictures folder's Velkado, made on the spot.
  const fs::path defaultFolder = harness.Home() / "Pictures" / "Velkado";
  EXPECT_EQ(Control<SuggestionComboBox>("saveFolderBox")->Text(), QString::fromStdString(defaultFolder.string() + "/"));
  EXPECT_TRUE(fs::is_directory(defaultFolder));

  harness.Desktop().SetChosenFolder(QString::fromStdString((harness.Home() / "chosen").string()));
  Control<QPushButton>("chooseFolderButton")->click();
  const QString chosen = QString::fromStdString((harness.Home() / "chosen").string() + "/");
  EXPECT_EQ(Control<SuggestionComboBox>("saveFolderBox")->Text(), chosen);
  EXPECT_EQ(Q(harness.Context().state.settings.History(kFolderHistoryList)[0]), chosen);

  Control<QPushButton>("openFolderButton")->click();
  Control<SuggestionComboBox>("saveFolderBox")->SetText(QString());
  Control<QPushButton>("openFolderButton")->click();  // an empty box opens nothing
  ASSERT_EQ(harness.Desktop().Opened().size(), 1u);
  EXPECT_EQ(harness.Desktop().Opened()[0], QUrl::fromLocalFile(chosen));
}

// "打开" pressed again and again while a job of several albums runs: each press opens the folder of
// the album whose pictures are being fetched, which the window was told, and the save folder once
// the job is over. (Run under the thread sanitizer: the window reads nothing the job writes.)
TEST_F(MainWindowTest, OpenDuringADownloadOpensTheAlbumBeingFetched) {
  const LoopbackProxy proxy(shop.Server());
  LoopbackServer& server = shop.Server();
  const std::vector<std::pair<std::string, std::u16string>> products = {
      {"5001", u"甲相机"}, {"5002", u"乙相机"}, {"5003", u"丙相机"}};
  QString pasted;
  for (const auto& [sku, title] : products) {
    const std::string address = "http://item.jd.com/" + sku + ".html";
    pasted += QString::fromStdString(address) + QLatin1Char(' ');
    std::string page = "<html><div id=\"product-intro\"><h1>" + ToGbk(title) + "</h1><div class=\"spec-items\"><ul>";
    for (const std::string& picture : kThreePictures) {
      page += "<li><img src=\"http://img10.360buyimg.com/n5/" + sku + picture + "\"></li>";
      ScriptedReply reply = HttpReply(200, "OK", ShopPictureBytes(picture), "Content-Type: image/jpeg\r\n");
      reply.delayBeforeMs = 150;
      server.Route("http://img10.360buyimg.com/n0/" + sku + picture, reply);
    }
    server.Route(address, HttpReply(200, "OK", page + "</ul></div></html>", "Content-Type: text/html; charset=gbk\r\n"));
  }
  // One picture at a time, so that the job spends a while in each album.
  harness.Start();
  harness.Context().state.settings.Change([](Settings& all) { all.downloadLimits[SITE_JD].threadCount = 1; });
  const QString save = QString::fromStdString((harness.Home() / "save").string() + "/");
  Control<SuggestionComboBox>("saveFolderBox")->SetText(save);
  Control<SuggestionComboBox>("addressBox")->SetText(pasted.trimmed());

  const auto fetched = [&server] {
    std::size_t count = 0;
    for (const ReceivedRequest& request : server.Requests()) count += request.target.find("/n0/") != std::string::npos;
    return count;
  };
  QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return harness.Context().state.retrievalState == RetrievalState::Idle; }));
  ASSERT_TRUE(WaitUntil([&] {
    Control<QPushButton>("openFolderButton")->click();
    WaitUntil([] { return false; }, 20ms);
    return harness.Context().state.downloadState == DownloadState::Idle && fetched() == 9u;
  }));
  Control<QPushButton>("openFolderButton")->click();

  std::set<QUrl> allowed = {QUrl::fromLocalFile(save)};
  for (const auto& [sku, title] : products) {
    allowed.insert(QUrl::fromLocalFile(save + QStringLiteral("京东/") + Q(title) + QLatin1Char('/')));
  }
  std::set<QUrl> albumsSeen;
  for (const QUrl& opened : harness.Desktop().Opened()) {
    EXPECT_TRUE(allowed.count(opened)) << opened.toString().toStdString();
    if (opened != QUrl::fromLocalFile(save)) albumsSeen.insert(opened);
  }
  EXPECT_GE(albumsSeen.size(), 2u);  // the presses followed the job from album to album
  EXPECT_EQ(harness.Desktop().Opened().back(), QUrl::fromLocalFile(save));  // over: the save folder again
}

TEST_F(MainWindowTest, TheClipboardFillsTheAddressBoxWithOneAddressOrAWholeList) {
  const QString fits = QStringLiteral("http://item.jd.com/100012043978.html?") + QString(199 - 37, QLatin1Char('a'));
  struct Case {
    QString clipboard, box;
  };
  // Two or more products are a list, taken whole up to 100,000 characters.
  QString list = QStringLiteral("http://item.jd.com/1.html");
  for (int sku = 2; list.size() < 99980; ++sku) list += QStringLiteral("\thttp://item.jd.com/%1.html").arg(sku);
  const Case cases[] = {
      {QStringLiteral("  ") + fits + QStringLiteral("\n"), fits},
      {fits + QStringLiteral("2"), QString()},
      {QStringLiteral(" ") + list + QStringLiteral("\n"), list},
      {list + QString(100000 - list.size() + 1, QLatin1Char(' ')) + QStringLiteral("x"), QString()},
      // One product is no list: over 199 characters it is not taken.
      {QString(190, QLatin1Char('x')) + QStringLiteral(" http://item.jd.com/1.html"), QString()},
      // A text naming no product is left on the clipboard.
      {QStringLiteral("明天下午三点开会"), QString()},
      {QStringLiteral("https://www.jd.com/"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard.size());
    GuiHarness run;
    QGuiApplication::clipboard()->setText(c.clipboard);
    run.Start();
    EXPECT_EQ(run.Control<SuggestionComboBox>("addressBox")->Text(), c.box);
  }
  QGuiApplication::clipboard()->clear();
}

// Ctrl+V of a list opens the list editor: its count follows the lines removed, "取消" leaves the
// address box as it was; one address is pasted as ever.
TEST_F(MainWindowTest, APastedListOpensTheListEditor) {
  harness.Start();
  auto* box = Control<SuggestionComboBox>("addressBox");
  box->SetText(QStringLiteral("before"));
  QGuiApplication::clipboard()->setText(QStringLiteral(
      "http://item.jd.com/1.html\n【京东】好物 https://item.jd.com/2.html 复制打开\nhttp://item.jd.com/1.html\nhttp://item.jd.com/3.html"));
  bool edited = false;
  OnNextModal([&](QWidget* editor) {
    edited = true;
    auto* lines = editor->findChild<QPlainTextEdit*>(QStringLiteral("addressLines"));
    auto* count = editor->findChild<QLabel*>(QStringLiteral("addressCount"));
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("http://item.jd.com/1.html\nhttps://item.jd.com/2.html\n"
                                                   "http://item.jd.com/1.html\nhttp://item.jd.com/3.html"));
    EXPECT_EQ(count->text(), QStringLiteral("共4个商品网址，重复1个"));
    EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("listSource")), nullptr);
    // The cursor on the third line (the repeat), then the second and third lines selected.
    QTextCursor cursor = lines->textCursor();
    cursor.setPosition(lines->document()->findBlockByNumber(2).position() + 3);
    lines->setTextCursor(cursor);
    editor->findChild<QPushButton*>(QStringLiteral("removeLinesButton"))->click();
    EXPECT_EQ(count->text(), QStringLiteral("共3个商品网址"));
    cursor.setPosition(lines->document()->findBlockByNumber(1).position() + 2);
    cursor.setPosition(lines->document()->findBlockByNumber(2).position() + 1, QTextCursor::KeepAnchor);
    lines->setTextCursor(cursor);
    editor->findChild<QPushButton*>(QStringLiteral("removeLinesButton"))->click();
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("http://item.jd.com/1.html"));
    EXPECT_EQ(count->text(), QStringLiteral("共1个商品网址"));
    lines->clear();
    EXPECT_EQ(count->text(), QStringLiteral("没有商品网址"));
    EXPECT_FALSE(editor->findChild<QPushButton*>(QStringLiteral("listGetAlbumsButton"))->isEnabled());
    editor->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  });
  box->lineEdit()->setFocus();
  QTest::keySequence(box->lineEdit(), QKeySequence::Paste);
  EXPECT_TRUE(edited);
  EXPECT_EQ(box->Text(), QStringLiteral("before"));
  EXPECT_EQ(Control<QPushButton>("getAlbumsButton")->text(), QStringLiteral("获取相册"));  // nothing started

  // One address is no list: it is pasted where the cursor stands.
  box->SetText(QString());
  QGuiApplication::clipboard()->setText(QStringLiteral("https://item.jd.com/7.html"));
  QTest::keySequence(box->lineEdit(), QKeySequence::Paste);
  EXPECT_EQ(box->Text(), QStringLiteral("https://item.jd.com/7.html"));

  // The box's own context menu: its "粘贴" of a list opens the editor, of one address pastes it.
  const auto pasteFromMenu = [&] {
    std::unique_ptr<QMenu> menu(harness.Window()->MakeAddressBoxMenu());
    QAction* paste = nullptr;
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
      if (action->text().endsWith(pasteKey)) paste = action;
    }
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
  };
  QGuiApplication::clipboard()->setText(QStringLiteral("https://item.jd.com/8.html https://item.jd.com/9.html"));
  QString counted;
  OnNextModal([&](QWidget* editor) {
    counted = editor->findChild<QLabel*>(QStringLiteral("addressCount"))->text();
    editor->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
  });
  pasteFromMenu();
  EXPECT_EQ(counted, QStringLiteral("共2个商品网址"));
  EXPECT_EQ(box->Text(), QStringLiteral("https://item.jd.com/7.html"));
  box->SetText(QString());
  QGuiApplication::clipboard()->setText(QStringLiteral("https://item.jd.com/10.html"));
  pasteFromMenu();
  EXPECT_EQ(box->Text(), QStringLiteral("https://item.jd.com/10.html"));
  QGuiApplication::clipboard()->clear();
}

// A product whose page never came (the connection reset): its row says why in Chinese, and
// pointing at it adds libcurl's own words for whoever helps.
TEST_F(MainWindowTest, AFailedFetchShowsItsTechnicalWordsOnlyWherePointed) {
  const LoopbackProxy proxy(shop.Server());
  LoopbackServer& server = shop.Server();
  const std::string page = "<html><div id=\"product-intro\"><h1>" + ToGbk(u"商品甲") +
                           "</h1><div class=\"spec-items\"><ul><li><img src=\"http://img10.360buyimg.com/n5/3101a.jpg\">"
                           "</li></ul></div></html>";
  server.Route("http://item.jd.com/3101.html", HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n"));
  server.Route("http://img10.360buyimg.com/n0/3101a.jpg", HttpReply(200, "OK", ShopPictureBytes("picture1.jpg")));
  ScriptedReply reset;
  reset.resetOnClose = true;
  server.Route("http://item.jd.com/3102.html", reset);
  harness.Start();
  const fs::path save = harness.Home() / "save";
  Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString(save.string() + "/"));
  Control<SuggestionComboBox>("addressBox")->SetText(QStringLiteral("http://item.jd.com/3101.html http://item.jd.com/3102.html"));
  QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] {
    return Text("statusLine").startsWith(QStringLiteral("下载完毕，共2个商品：成功1个，失败1个")) &&
           harness.Context().state.downloadState == DownloadState::Idle;
  })) << Text("statusLine").toStdString() << " / " << Control<AlbumTable>("albumTable")->ItemText(0, 3).toStdString();

  auto* grid = Control<AlbumTable>("albumTable");
  ASSERT_EQ(grid->rowCount(), 2);
  const QString reason = grid->ItemText(1, 3);
  EXPECT_EQ(reason, QStringLiteral("读取商品页面失败：与 item.jd.com 的连接被中断"));
  const QStringList tip = grid->item(1, 1)->toolTip().split(QLatin1Char('\n'));
  ASSERT_EQ(tip.size(), 2) << grid->item(1, 1)->toolTip().toStdString();
  EXPECT_EQ(tip[0], reason);
  EXPECT_FALSE(tip[1].isEmpty());
  EXPECT_EQ(grid->item(0, 1)->toolTip(), QString());
  EXPECT_TRUE(RowColoured(*grid, 1));
}

// A list pasted into the address box or imported from a file: each product a row in list order,
// the one that is gone with its reason in 备注, the two good ones downloaded, no box, the tally.
TEST_F(MainWindowTest, AListOfProductsIsOneRetrievalAndOneDownloadWithoutBoxes) {
  const LoopbackProxy proxy(shop.Server());
  LoopbackServer& server = shop.Server();
  struct Product {
    std::string sku;
    std::u16string title;  // empty: the page answers 404
    std::vector<std::string> pictures;
  };
  const std::vector<Product> products = {
      {"3001", u"商品甲", {"picture1.jpg"}}, {"3002", u"", {}}, {"3003", u"商品乙", {"picture2.png", "picture3.gif"}}};
  for (const Product& product : products) {
    const std::string address = "http://item.jd.com/" + product.sku + ".html";
    if (product.title.empty()) {
      server.Route(address, HttpReply(404, "Not Found", "<html>gone</html>"));
      continue;
    }
    std::string page = "<html><div id=\"product-intro\"><h1>" + ToGbk(product.title) + "</h1><div class=\"spec-items\"><ul>";
    for (const std::string& picture : product.pictures) {
      page += "<li><img src=\"http://img10.360buyimg.com/n5/" + product.sku + picture + "\"></li>";
      server.Route("http://img10.360buyimg.com/n0/" + product.sku + picture, HttpReply(200, "OK", ShopPictureBytes(picture)));
    }
    server.Route(address, HttpReply(200, "OK", page + "</ul></div></html>", "Content-Type: text/html; charset=gbk\r\n"));
  }
  const QString pasted = QStringLiteral("【京东】商品甲 http://item.jd.com/3001.html 复制打开\n"
                                        "已下架：http://item.jd.com/3002.html，http://item.jd.com/3001.html；"
                                        "http://item.m.jd.com/product/3003.html");
  const fs::path listFile = harness.Home() / "list.txt";
  std::ofstream(listFile, std::ios::binary) << ToGbk(pasted.toStdU16String());
  harness.Start();

  for (const bool imported : {false, true}) {
    SCOPED_TRACE(imported ? "imported" : "pasted");
    const fs::path save = harness.Home() / (imported ? "save-imported" : "save-pasted");
    Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString(save.string() + "/"));
    if (imported) {
      Control<SuggestionComboBox>("addressBox")->SetText(QString());
      harness.Desktop().AnswerOpenFile(QString::fromStdString(listFile.string()));
      // The list editor says what the file held; its "获取相册" starts the retrieval.
      bool edited = false;
      OnNextModal([&](QWidget* editor) {
        edited = true;
        EXPECT_EQ(editor->objectName(), QStringLiteral("addressListEditor"));
        EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("listSource"))->text(), QStringLiteral("从文件 list.txt 导入"));
        EXPECT_EQ(editor->findChild<QLabel*>(QStringLiteral("addressCount"))->text(),
                  QStringLiteral("共4个商品网址，重复1个"));
        editor->findChild<QPushButton*>(QStringLiteral("listGetAlbumsButton"))->click();
      });
      harness.Window()->findChild<QAction*>(QStringLiteral("importAddressListAction"))->trigger();
      EXPECT_TRUE(edited);
      EXPECT_EQ(harness.Desktop().OpenDialogs().size(), 1);
      EXPECT_EQ(Control<SuggestionComboBox>("addressBox")->Text(),
                QStringLiteral("http://item.jd.com/3001.html http://item.jd.com/3002.html http://item.jd.com/3003.html"));
    } else {
      Control<SuggestionComboBox>("addressBox")->SetText(pasted);
      QTest::mouseClick(Control<QPushButton>("getAlbumsButton"), Qt::LeftButton);
    }

    // The line of the run before stays until this retrieval begins; the files are this run's.
    ASSERT_TRUE(WaitUntil([&] {
      return fs::exists(save / "京东" / "商品乙" / "主图_2.jpg") &&
             Text("statusLine").startsWith(QStringLiteral("下载完毕，共3个商品：成功2个，失败1个")) &&
             harness.Context().state.downloadState == DownloadState::Idle;
    })) << Text("statusLine").toStdString();

    auto* grid = Control<AlbumTable>("albumTable");
    ASSERT_EQ(grid->rowCount(), 3);
    // Each row counts its pictures and says how it ended; the failed product is named by its
    // address, coloured, and tells its whole reason where the pointer rests.
    const QString reason = QStringLiteral("读取商品页面失败：服务器回答 HTTP 404 Not Found");
    const QStringList rows[] = {{QStringLiteral("商品甲"), QStringLiteral("1"), QString(), QStringLiteral("完成")},
                                {QStringLiteral("http://item.jd.com/3002.html"), QString(), reason, QStringLiteral("失败")},
                                {QStringLiteral("商品乙"), QStringLiteral("2"), QString(), QStringLiteral("完成")}};
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ((QStringList{grid->ItemText(row, 1), grid->ItemText(row, 2), grid->ItemText(row, 3), grid->ItemText(row, 4)}),
                rows[row]);
      EXPECT_EQ(RowColoured(*grid, row), row == 1);
    }
    EXPECT_EQ(grid->item(1, 1)->toolTip(), reason);
    EXPECT_EQ(Control<QGroupBox>("albumGroup")->title(), QStringLiteral("相册列表(共2个相册，1个商品失败)"));
    EXPECT_TRUE(Control<QPushButton>("retryFailedButton")->isVisible());
    EXPECT_EQ(ReadFile(save / "京东" / "商品甲" / "主图_1.jpg"), ShopPictureBytes("picture1.jpg"));
    EXPECT_EQ(ReadFile(save / "京东" / "商品乙" / "主图_1.jpg"), ShopPictureBytes("picture2.png"));
    EXPECT_EQ(ReadFile(save / "京东" / "商品乙" / "主图_2.jpg"), ShopPictureBytes("picture3.gif"));
    const auto albumFolders = std::count_if(fs::directory_iterator(save / "京东"), fs::directory_iterator(),
                                            [](const fs::directory_entry& entry) { return entry.is_directory(); });
    EXPECT_EQ(albumFolders, 2);
    EXPECT_TRUE(fs::is_regular_file(save / "京东" / "商品记录.tsv"));
    // Beside the album folders: the record of products done and the product workbook.
    const auto workbooks = std::count_if(fs::directory_iterator(save / "京东"), fs::directory_iterator(),
                                         [](const fs::directory_entry& entry) { return entry.path().extension() == ".xlsx"; });
    EXPECT_EQ(workbooks, 1);
    EXPECT_TRUE(harness.Desktop().Informed().isEmpty()) << harness.Desktop().Informed().join(u'|').toStdString();
    EXPECT_TRUE(harness.Desktop().Asked().isEmpty());
  }

  // The album list's context menu copies the failed address, and reads it again once it is back.
  std::unique_ptr<QMenu> menu(harness.Window()->MakeAlbumContextMenu());
  QAction* copy = nullptr;
  QAction* retry = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("复制失败的网址")) copy = action;
    if (action->text() == QStringLiteral("重试失败的商品")) retry = action;
  }
  ASSERT_TRUE(copy && retry);
  ASSERT_TRUE(copy->isEnabled() && retry->isEnabled());
  copy->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://item.jd.com/3002.html\n"));
  server.Route("http://item.jd.com/3002.html",
               HttpReply(200, "OK", "<html><div id=\"product-intro\"><h1>" + ToGbk(u"商品丙") +
                                        "</h1><div class=\"spec-items\"><ul><li><img src=\"http://img10.360buyimg.com/n5/"
                                        "3002picture1.jpg\"></li></ul></div></html>",
                         "Content-Type: text/html; charset=gbk\r\n"));
  server.Route("http://img10.360buyimg.com/n0/3002picture1.jpg", HttpReply(200, "OK", ShopPictureBytes("picture1.jpg")));
  retry->trigger();
  EXPECT_EQ(Control<SuggestionComboBox>("addressBox")->Text(), QStringLiteral("http://item.jd.com/3002.html"));
  const fs::path save = harness.Home() / "save-imported";
  ASSERT_TRUE(WaitUntil([&] {
    return fs::exists(save / "京东" / "商品丙" / "主图_1.jpg") && harness.Context().state.downloadState == DownloadState::Idle;
  }));
  auto* grid = Control<AlbumTable>("albumTable");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->ItemText(0, 4), QStringLiteral("完成"));
  EXPECT_EQ(Control<QGroupBox>("albumGroup")->title(), QStringLiteral("相册列表(共1个)"));
  EXPECT_FALSE(Control<QPushButton>("retryFailedButton")->isVisible());
  // Nothing failed now: the commands are greyed.
  menu.reset(harness.Window()->MakeAlbumContextMenu());
  for (QAction* action : menu->actions()) EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(MainWindowTest, TypingShowsMatchingStoredAddressesAsStored) {
  harness.Start();
  auto* box = Control<SuggestionComboBox>("addressBox");
  for (const char* address : {"http://item.JD.com/1.html", "http://other.example/2.html", "http://item.jd.com/3.html"}) {
    box->AddSuggestion(QString::fromLatin1(address));
  }
  box->SetText(QString());
  box->setFocus();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("Jd"));
  QCompleter* completer = box->completer();
  QStringList shown;
  for (int row = 0; row < completer->completionModel()->rowCount(); ++row) {
    shown.append(completer->completionModel()->index(row, 0).data().toString());
  }
  EXPECT_EQ(shown, (QStringList{QStringLiteral("http://item.JD.com/1.html"), QStringLiteral("http://item.jd.com/3.html")}));
  EXPECT_EQ(box->Text(), QStringLiteral("Jd"));
}

TEST_F(MainWindowTest, TheMakerLinkOpensTheManualAndTheAboutBoxShowsTheVersion) {
  harness.Options().manualFile = FromUtf8(VELKADO_MANUAL_FILE);
  harness.Start();
  emit Control<QLabel>("makerLink")->linkActivated(QStringLiteral("#"));
  ASSERT_EQ(harness.Desktop().Opened().size(), 1u);
  EXPECT_EQ(harness.Desktop().Opened()[0].toLocalFile(), QString::fromUtf8(VELKADO_MANUAL_FILE));

  // The About box is modal: it is read and closed from inside its own loop.
  QString version;
  QTimer::singleShot(50, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("versionLabel"))) version = label->text();
    box->close();
  });
  harness.Window()->ShowAboutBox();
  EXPECT_EQ(version, QStringLiteral("版本号：14.05.13.01"));
}

TEST_F(MainWindowTest, EnterGetsAlbumsAndEscapeCloses) {
  shop.ServeProduct(u"回车相机", {"picture1.jpg"});
  StartWithProduct();
  QTest::keyClick(Control<SuggestionComboBox>("addressBox")->lineEdit(), Qt::Key_Return);
  // Escape closes only once nothing runs any more.
  ASSERT_TRUE(WaitUntil([&] {
    return Text("statusLine").startsWith(QStringLiteral("下载完毕")) &&
           harness.Context().state.downloadState == DownloadState::Idle;
  }));
  EXPECT_TRUE(fs::exists(Album("回车相机") / "主图_1.jpg"));

  QTest::keyClick(harness.Window(), Qt::Key_Escape);
  EXPECT_FALSE(harness.Window()->isVisible());
  EXPECT_TRUE(harness.Desktop().Asked().isEmpty());  // closing never asks
}

// The window grows and shrinks: the grid takes the room, its tools always show, a preview adds
// cells to a row as the window widens with the selection kept, and the next run opens where this
// one was left.
TEST_F(MainWindowTest, TheWindowResizesAndOpensWhereItWasLeft) {
  harness.Start();
  MainWindow& window = *harness.Window();
  auto* grid = Control<AlbumTable>("albumTable");
  EXPECT_LT(window.minimumSize().width(), window.maximumSize().width());
  EXPECT_LT(window.minimumSize().width(), 846);

  // At its smallest the grid's tools are not covered, also by the start-up notice, which wraps.
  ASSERT_TRUE(harness.AnyControl("startupNotice")->isVisible());
  window.resize(window.minimumSize());
  ASSERT_TRUE(WaitUntil([&] { return window.size() == window.minimumSize(); }, 2s));
  QTest::qWait(50);
  for (const char* name : {"selectAllBox", "previewBox"}) {
    QWidget* tool = harness.AnyControl(name);
    const QRect toolRect(tool->mapTo(&window, QPoint(0, 0)), tool->size());
    const QRect gridRect(grid->mapTo(&window, QPoint(0, 0)), grid->size());
    EXPECT_TRUE(tool->isVisible()) << name;
    EXPECT_FALSE(toolRect.intersects(gridRect)) << name;
  }
  const int smallGrid = grid->width();
  window.resize(1400, 900);
  ASSERT_TRUE(WaitUntil([&] { return grid->width() > smallGrid + 500; }, 2s)) << grid->width();
  // The name takes the room the window adds.
  EXPECT_GT(grid->columnWidth(1), 700);

  // A preview of twenty albums: more to a row as the window widens, the chosen album still chosen.
  for (int n = 0; n < 20; ++n) {
    AlbumRecord album;
    album.name = u"相册" + FromUtf8(std::to_string(n));
    AddAlbum(harness.Context().state.albumList, album);
  }
  Control<QCheckBox>("previewBox")->click();
  ASSERT_TRUE(WaitUntil([&] { return harness.App().Bridge().previewState == PreviewState::Idle; }));
  const int wide = window.Grid().PreviewColumns();
  EXPECT_GE(wide, 9);
  EXPECT_EQ(grid->columnCount(), wide);
  const GridCell seventh = PreviewCell(7, wide);
  grid->item(seventh.row, seventh.column)->setSelected(true);
  window.resize(window.minimumSize());
  ASSERT_TRUE(WaitUntil([&] { return window.Grid().PreviewColumns() < wide; }, 2s));
  const int narrow = window.Grid().PreviewColumns();
  EXPECT_GE(narrow, 4);
  EXPECT_EQ(grid->columnCount(), narrow);
  EXPECT_EQ(grid->rowCount(), (20 + narrow - 1) / narrow);
  EXPECT_EQ(window.Grid().ChosenAlbums(), std::vector<std::int32_t>{7});
  const GridCell moved = PreviewCell(7, narrow);
  EXPECT_EQ(grid->CellData(moved.row, moved.column), 7);

  // Closed at a place and size of the person's choosing, with Escape: the next run opens there.
  window.setGeometry(40, 50, 760, 540);
  ASSERT_TRUE(WaitUntil([&] { return window.geometry() == QRect(40, 50, 760, 540); }, 2s)) << window.geometry().width();
  QTest::keyClick(&window, Qt::Key_Escape);
  ASSERT_FALSE(window.isVisible());
  harness.App().CloseWindow();
  ui::GuiApp next(harness.Options());
  next.Start();
  ASSERT_TRUE(WaitUntil([&] { return next.Window()->isVisible(); }));
  EXPECT_EQ(next.Window()->geometry(), QRect(40, 50, 760, 540));
  next.CloseWindow();
  EXPECT_TRUE(next.WaitIdle(30s));
}

// While a retrieval or a download runs, Escape (meant for a popup) does nothing, and closing the
// window asks first, with what runs and how far the job is; No keeps it, Yes closes it.
TEST_F(MainWindowTest, EscapeWaitsForTheJobAndClosingAsksWithTheJobsCounts) {
  shop.ServeProduct(u"关窗相机", kThreePictures, /*pictureDelayMs=*/2500, /*pageDelayMs=*/1500);
  StartWithProduct();
  MainWindow& window = *harness.Window();
  Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_EQ(harness.Context().state.retrievalState, RetrievalState::Running);

  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(harness.Desktop().Asked().isEmpty());
  harness.Desktop().AnswerNext(false);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());

  ASSERT_TRUE(WaitUntil([&] { return shop.PictureRequests() > 0; }));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  harness.Desktop().AnswerNext(false);
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(harness.Desktop().Asked(), (QStringList{QStringLiteral("Velkado|正在获取相册，确定退出？"),
                                                    QStringLiteral("Velkado|正在下载（0/1），确定退出？")}));

  harness.Desktop().AnswerNext(true);
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(harness.Desktop().Asked().size(), 3);
}

TEST_F(MainWindowTest, ClosingDuringADownloadLeavesTheThreadsNothingToTouch) {
  shop.ServeProduct(u"关窗相机", kThreePictures, /*pictureDelayMs=*/700);
  StartWithProduct();
  Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(WaitUntil([&] { return shop.PictureRequests() > 0; }));

  harness.App().CloseWindow();  // the window object is destroyed at once
  EXPECT_EQ(harness.App().Window(), nullptr);
  // The job goes on without the window: its operations find nothing to do, and it ends.
  ASSERT_TRUE(harness.App().WaitIdle(30s));
  EXPECT_EQ(shop.PictureRequests(), 3u);
  EXPECT_TRUE(fs::exists(Album("关窗相机") / "主图_3.jpg"));
}

}  // namespace
}  // namespace velkado::test
