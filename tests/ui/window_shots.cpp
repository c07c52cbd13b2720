// Takes the README's pictures of the real window on the off-screen platform: the main window after
// a product was listed and downloaded from the loopback shop, at two sizes, the preview mode at
// two, the splash, the window with its "<设置>" menu open, the two settings dialogs, the search
// box, and a list of products after its download, one of them gone, and the albums one product
// gives.
//   QT_QPA_PLATFORM=offscreen window_shots docs/screenshots
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QBuffer>
#include <QGroupBox>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWebEngineView>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "analysis/loopback_proxy.h"
#include "core/album_list.h"
#include "core/menu_command.h"
#include "support/file_bytes.h"
#include "core/run_context.h"
#include "text/code_page.h"
#include "ui/album_search_dialog.h"
#include "ui/album_table.h"
#include "ui/gui_harness.h"
#include "ui/login_browser.h"
#include "ui/login_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/splash_screen.h"
#include "ui/suggestion_combo_box.h"
#include "ui/window_bridge.h"

namespace {

using namespace velkado;
using namespace velkado::test;
namespace fs = std::filesystem;

const std::vector<std::string> kPictures = {"picture1.jpg", "picture2.png", "picture4.jpg",
                                            "picture5.png", "picture7.jpg", "picture8.png"};

bool Save(const QImage& image, const QDir& folder, const char* name) {
  const QString path = folder.filePath(QString::fromLatin1(name));
  const bool ok = image.save(path);
  std::printf("%s %s\n", ok ? "wrote" : "could not write", path.toLocal8Bit().constData());
  return ok;
}

// The splash as the desktop shows it: its shape over a plain desktop colour.
QImage SplashOnDesktop(ui::SplashScreen& splash) {
  QImage image(splash.width() + 40, splash.height() + 40, QImage::Format_RGB32);
  image.fill(QColor(58, 68, 84));
  QPainter painter(&image);
  painter.translate(20, 20);
  painter.setClipRegion(splash.mask());
  painter.drawPixmap(0, 0, splash.grab());
  return image;
}

// A product photo stand-in: a phone on a soft background, in the given colour.
std::string PhoneCover(const QColor& body) {
  QImage image(400, 400, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient backdrop(0, 0, 0, 400);
  backdrop.setColorAt(0, QColor(246, 246, 248));
  backdrop.setColorAt(1, QColor(222, 224, 230));
  painter.fillRect(image.rect(), backdrop);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 40));
  painter.drawRoundedRect(QRectF(128, 52, 150, 310), 26, 26);
  QLinearGradient shell(120, 40, 280, 360);
  shell.setColorAt(0, body.lighter(130));
  shell.setColorAt(1, body.darker(140));
  painter.setBrush(shell);
  painter.drawRoundedRect(QRectF(120, 40, 150, 310), 26, 26);
  painter.setBrush(QColor(20, 20, 24));
  painter.drawRoundedRect(QRectF(150, 66, 70, 70), 20, 20);
  painter.setBrush(QColor(70, 80, 96));
  painter.drawEllipse(QPointF(172, 88), 13, 13);
  painter.drawEllipse(QPointF(198, 114), 13, 13);
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes.toStdString();
}

// The window with a popup of its menu bar open below its title, as the desktop draws both.
QImage WindowWithMenu(QWidget& window, QMenuBar& bar, QMenu& popup) {
  popup.popup(bar.mapToGlobal(bar.actionGeometry(popup.menuAction()).bottomLeft()));
  WaitUntil([&] { return popup.isVisible(); });
  QImage image = window.grab().toImage();
  QPainter painter(&image);
  const QPoint at = popup.pos() - window.mapToGlobal(QPoint(0, 0));
  painter.drawPixmap(at, popup.grab());
  painter.end();
  popup.close();
  return image;
}

// Grabs the next modal dialog once it shows, then closes it.
void GrabNextModal(QImage& shot) {
  OnNextModal([&shot](QWidget* dialog) {
    shot = dialog->grab().toImage();
    dialog->close();
  });
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LoginBrowser::PrepareEnvironment();
  QApplication app(argc, argv);
  const std::unique_ptr<QTranslator> qtWords = ui::QtChineseTranslator();
  if (qtWords) QApplication::installTranslator(qtWords.get());
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_shots FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  bool ok = true;
  {
    Shop shop;
    GuiHarness run;
    shop.ServeProduct(u"华为 HUAWEI P60 Pro 超聚光夜视长焦 昆仑玻璃 8GB+256GB 羽砂黑 鸿蒙智能手机", kPictures);
    run.Options().loginBrowser = true;
    run.Options().manualFile = FromUtf8(VELKADO_MANUAL_FILE);
    run.Start();
    run.Control<ui::SuggestionComboBox>("addressBox")->SetText(QString::fromStdU16String(shop.ProductAddress()));
    run.Control<ui::SuggestionComboBox>("saveFolderBox")
        ->SetText(QString::fromStdString((run.Home() / "图片" / "Velkado").string() + "/"));
    run.Control<QPushButton>("getAlbumsButton")->click();
    WaitUntil([&] { return run.Control<QLabel>("statusLine")->text() == QStringLiteral("下载完毕"); });
    // Two more products listed, as after earlier retrievals of the same session.
    for (const char16_t* name : {u"小米 Xiaomi 14 徕卡光学镜头 光影猎人900 12GB+256GB 白色", u"Apple iPhone 15 (A3092) 128GB 蓝色"}) {
      AlbumRecord album;
      album.name = name;
      album.coverUrl = shop.ServeCoverBytes(name[0] == u'小' ? "mi.jpg" : "apple.jpg",
                                            PhoneCover(name[0] == u'小' ? QColor(235, 235, 232) : QColor(120, 160, 200)));
      run.App().Bridge().AddAlbumRow(AddAlbum(run.Context().state.albumList, album) - 1);
    }
    AlbumAt(run.Context().state.albumList, 0).coverUrl = shop.ServeCoverBytes("p60.jpg", PhoneCover(QColor(40, 44, 52)));
    // What a user sees after pasting the shop's address and saving into their pictures folder.
    run.Control<ui::SuggestionComboBox>("addressBox")->SetText(QStringLiteral("http://item.jd.com/100012043978.html"));
    run.Control<ui::SuggestionComboBox>("saveFolderBox")->SetText(QStringLiteral("/home/user/图片/Velkado/"));
    run.Window()->SetAlbumListCaption(QStringLiteral("相册列表(共3个)"));
    run.App().Bridge().RefreshGrid();
    run.Window()->SetProgressLine(QStringLiteral("已下载6/6......"));
    run.Control<QLabel>("statusLine")->setText(QStringLiteral("下载完毕"));
    // The window at the first run's size, then enlarged as on a wide screen.
    run.Window()->resize(960, 640);
    WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    ok = Save(run.Window()->grab().toImage(), folder, "main-window.png") && ok;
    run.Window()->resize(1440, 900);
    WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    ok = Save(run.Window()->grab().toImage(), folder, "main-window-large.png") && ok;
    run.Window()->resize(960, 640);
    WaitUntil([] { return false; }, std::chrono::milliseconds(200));

    auto* bar = run.Window()->findChild<QMenuBar*>(QStringLiteral("menuBar"));
    auto* settingsMenu = run.Window()->findChild<QMenu*>(QStringLiteral("menuSettings"));
    ok = Save(WindowWithMenu(*run.Window(), *bar, *settingsMenu), folder, "menu-settings.png") && ok;
    QImage dialog;
    GrabNextModal(dialog);
    run.Window()->OnMenuCommand(MenuCommand::DownloadSettings);
    ok = Save(dialog, folder, "download-settings.png") && ok;
    GrabNextModal(dialog);
    run.Window()->OnMenuCommand(MenuCommand::FileNameSettings);
    ok = Save(dialog, folder, "file-name-settings.png") && ok;
    // The list editor on a pasted chat of product addresses, one product named twice.
    QString chat;
    for (const char* sku : {"100012043978", "100066896338", "100038004353", "10086741238", "100012043978",
                            "100050401004", "100009464799", "100035246702"}) {
      chat += QStringLiteral("【京东】好物分享 https://item.jd.com/%1.html 复制打开\n").arg(QLatin1String(sku));
    }
    QGuiApplication::clipboard()->setText(chat);
    GrabNextModal(dialog);
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(run.Control<ui::SuggestionComboBox>("addressBox")->lineEdit(), &paste);
    ok = Save(dialog, folder, "list-editor.png") && ok;
    QGuiApplication::clipboard()->clear();
    emit run.Control<QLabel>("searchLink")->linkActivated(QStringLiteral("#"));
    run.Window()->SearchDialog()->findChild<QLineEdit*>(QStringLiteral("keywordEdit"))->setText(QStringLiteral("华为"));
    ok = Save(run.Window()->SearchDialog()->grab().toImage(), folder, "search.png") && ok;
    run.Window()->SearchDialog()->hide();

    // "自定义登录": the login browser on the manual's section about logging in.
    run.Window()->OnMenuCommand(MenuCommand::LoginCustom);
    if (ui::LoginDialog* login = run.Window()->CurrentLoginDialog()) {
      bool loaded = false;
      QObject::connect(login->Browser(), &QWebEngineView::loadFinished, login, [&loaded](bool) { loaded = true; });
      WaitUntil([&] { return loaded; }, std::chrono::seconds(60));
      WaitUntil([] { return false; }, std::chrono::milliseconds(1500));  // the page's first paint
      ok = Save(login->grab().toImage(), folder, "login.png") && ok;
      login->close();
    } else {
      ok = false;
    }

    run.Control<QCheckBox>("previewBox")->click();
    WaitUntil([&] { return run.App().Bridge().previewState == ui::PreviewState::Idle; });
    ok = Save(run.Window()->grab().toImage(), folder, "preview.png") && ok;
    // Wider, the preview puts more albums in a row.
    run.Window()->resize(1440, 900);
    WaitUntil([] { return false; }, std::chrono::milliseconds(200));
    ok = Save(run.Window()->grab().toImage(), folder, "preview-large.png") && ok;
  }
  {
    // A list of four products pasted into the address box; the third is gone from the shop, and
    // one picture of the second.
    Shop shop;
    const LoopbackProxy proxy(shop.Server());
    GuiHarness run;
    const std::vector<std::pair<std::string, std::u16string>> products = {
        {"100012043978", u"华为 HUAWEI P60 Pro 超聚光夜视长焦 昆仑玻璃 8GB+256GB 羽砂黑 鸿蒙智能手机"},
        {"100066896338", u"小米 Xiaomi 14 徕卡光学镜头 光影猎人900 12GB+256GB 白色"},
        {"100049486743", u""},
        {"100062741393", u"Apple iPhone 15 (A3092) 128GB 蓝色 支持移动联通电信5G 双卡双待手机"}};
    QString pasted;
    for (const auto& [sku, title] : products) {
      const std::string address = "http://item.jd.com/" + sku + ".html";
      pasted += QString::fromStdString(address) + QStringLiteral("\n");
      if (title.empty()) {
        shop.Server().Route(address, HttpReply(404, "Not Found", "<html>gone</html>"));
        continue;
      }
      std::string page = "<html><div id=\"product-intro\"><h1>" + ToGbk(title) + "</h1><div class=\"spec-items\"><ul>";
      for (const std::string& picture : kPictures) {
        const std::string small = "http://img10.360buyimg.com/n5/" + sku + "/" + picture;
        page += "<li><img src=\"" + small + "\"></li>";
        shop.Server().Route("http://img10.360buyimg.com/n0/" + sku + "/" + picture,
                            HttpReply(200, "OK", ShopPictureBytes(picture), "Content-Type: image/jpeg\r\n"));
      }
      // One picture of the second product is gone too: its album says so in its remark.
      if (sku == "100066896338") {
        shop.Server().Route("http://img10.360buyimg.com/n0/" + sku + "/" + kPictures[3],
                            HttpReply(404, "Not Found", "<html>404</html>", "Content-Type: text/html\r\n"));
      }
      shop.Server().Route(address, HttpReply(200, "OK", page + "</ul></div></html>", "Content-Type: text/html; charset=gbk\r\n"));
    }
    run.Start();
    run.Control<ui::SuggestionComboBox>("saveFolderBox")
        ->SetText(QString::fromStdString((run.Home() / "图片" / "Velkado").string() + "/"));
    run.Control<ui::SuggestionComboBox>("addressBox")->SetText(pasted.trimmed());
    run.Control<QPushButton>("getAlbumsButton")->click();
    WaitUntil([&] {
      return run.Control<QLabel>("statusLine")->text().startsWith(QStringLiteral("下载完毕，共")) &&
             run.Context().state.downloadState == DownloadState::Idle;
    });
    run.Control<ui::SuggestionComboBox>("saveFolderBox")->SetText(QStringLiteral("/home/user/图片/Velkado/"));
    ok = Save(run.Window()->grab().toImage(), folder, "list.png") && ok;
    // Two albums chosen, then "查找" finds a third: it is framed, and the two stay chosen.
    auto* grid = run.Control<ui::AlbumTable>("albumTable");
    grid->ClearCellSelection();
    grid->selectRow(0);
    grid->selectRow(3);
    emit run.Control<QLabel>("searchLink")->linkActivated(QStringLiteral("#"));
    run.Window()->SearchDialog()->findChild<QLineEdit*>(QStringLiteral("keywordEdit"))->setText(QStringLiteral("小米"));
    run.Window()->SearchDialog()->findChild<QPushButton*>(QStringLiteral("nextButton"))->click();
    ok = Save(run.Window()->grab().toImage(), folder, "list-search.png") && ok;
    run.Window()->SearchDialog()->hide();
  }
  {
    // A list of four products whose third meets JD's verification: the wall stays (nobody passes
    // it here), so the rest is not read, what was listed is downloaded, and the retry is offered.
    Shop shop;
    const LoopbackProxy proxy(shop.Server());
    GuiHarness run;
    const std::vector<std::pair<std::string, std::u16string>> products = {
        {"100012043978", u"华为 HUAWEI P60 Pro 超聚光夜视长焦 昆仑玻璃 8GB+256GB 羽砂黑 鸿蒙智能手机"},
        {"100066896338", u"小米 Xiaomi 14 徕卡光学镜头 光影猎人900 12GB+256GB 白色"},
        {"100049486743", u"荣耀 Magic6 单反级荣耀鹰眼相机 16GB+512GB 绒黑色"},
        {"100062741393", u"Apple iPhone 15 (A3092) 128GB 蓝色 支持移动联通电信5G 双卡双待手机"}};
    const std::string risk = "http://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=item";
    shop.Server().Route(risk, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html"),
                                        "Content-Type: text/html; charset=utf-8\r\n"));
    QString pasted;
    for (std::size_t i = 0; i < products.size(); ++i) {
      const auto& [sku, title] = products[i];
      const std::string address = "http://item.jd.com/" + sku + ".html";
      pasted += QString::fromStdString(address) + QStringLiteral("\n");
      if (i >= 2) {
        shop.Server().Route(address, Redirect(302, risk));
        continue;
      }
      std::string page = "<html><div id=\"product-intro\"><h1>" + ToGbk(title) + "</h1><div class=\"spec-items\"><ul>";
      for (const std::string& picture : kPictures) {
        page += "<li><img src=\"http://img10.360buyimg.com/n5/" + sku + "/" + picture + "\"></li>";
        shop.Server().Route("http://img10.360buyimg.com/n0/" + sku + "/" + picture,
                            HttpReply(200, "OK", ShopPictureBytes(picture), "Content-Type: image/jpeg\r\n"));
      }
      shop.Server().Route(address, HttpReply(200, "OK", page + "</ul></div></html>", "Content-Type: text/html; charset=gbk\r\n"));
    }
    run.Start();
    run.Control<ui::SuggestionComboBox>("saveFolderBox")
        ->SetText(QString::fromStdString((run.Home() / "图片" / "Velkado").string() + "/"));
    run.Control<ui::SuggestionComboBox>("addressBox")->SetText(pasted.trimmed());
    run.Control<QPushButton>("getAlbumsButton")->click();
    WaitUntil([&] {
      return run.Control<QLabel>("statusLine")->text().startsWith(QStringLiteral("下载完毕，共")) &&
             run.Context().state.downloadState == DownloadState::Idle;
    });
    run.Control<ui::SuggestionComboBox>("saveFolderBox")->SetText(QStringLiteral("/home/user/图片/Velkado/"));
    ok = Save(run.Window()->grab().toImage(), folder, "list-walled.png") && ok;
  }
  {
    // One address of the real 2024 page: its own gallery, the other colours' galleries and the
    // description pictures, listed and downloaded; every colour's page is served as that page.
    Shop shop;
    const LoopbackProxy proxy(shop.Server());
    const std::string page = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-2024-product.html");
    const std::string description =
        ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-2016-desc-showdesc.json");
    shop.Server().SetFallback([&](const ReceivedRequest& request) {
      if (request.target.find("/description/") != std::string::npos) return HttpReply(200, "OK", description);
      if (request.target.ends_with(".html")) {
        return HttpReply(200, "OK", page, "Content-Type: text/html; charset=utf-8\r\n");
      }
      const std::string picture = kPictures[std::hash<std::string>{}(request.target) % kPictures.size()];
      return HttpReply(200, "OK", ShopPictureBytes(picture), "Content-Type: image/jpeg\r\n");
    });
    GuiHarness run;
    run.Start();
    run.Control<ui::SuggestionComboBox>("saveFolderBox")
        ->SetText(QString::fromStdString((run.Home() / "图片" / "Velkado").string() + "/"));
    run.Control<ui::SuggestionComboBox>("addressBox")->SetText(QStringLiteral("http://item.jd.com/10048683391525.html"));
    run.Control<QPushButton>("getAlbumsButton")->click();
    WaitUntil([&] {
      return run.Control<QLabel>("statusLine")->text().startsWith(QStringLiteral("下载完毕")) &&
             run.Context().state.downloadState == DownloadState::Idle;
    });
    run.Control<ui::SuggestionComboBox>("saveFolderBox")->SetText(QStringLiteral("/home/user/图片/Velkado/"));
    ok = Save(run.Window()->grab().toImage(), folder, "picture-sets.png") && ok;
  }
  {
    // The splash shows only while a configured service is asked; this one refuses at once.
    GuiHarness run;
    setenv("VELKADO_SERVICE", "http://127.0.0.1:9/startup/cfg.htm", 1);
    run.Start(false);
    unsetenv("VELKADO_SERVICE");
    ok = run.Window()->Splash() && Save(SplashOnDesktop(*run.Window()->Splash()), folder, "splash.png") && ok;
    WaitUntil([&] { return run.Window()->isVisible(); });
  }
  return ok ? 0 : 1;
}
