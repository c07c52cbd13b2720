// The login browser in the real window: a real WebEngine page on a loopback "login site", its
// cookies shared both ways with the run's cookie store, and the dialog's own behaviour.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "analysis/loopback_proxy.h"
#include "core/run_context.h"
#include "net/browser_identity.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "text/code_page.h"
#include "ui/gui_harness.h"
#include "ui/login_dialog.h"
#include "ui/main_window.h"
#include "ui/suggestion_combo_box.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;
using namespace std::chrono_literals;

constexpr char kHtml[] = "Content-Type: text/html; charset=utf-8\r\n";

class LoginBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Route("/login", HttpReply(200, "OK",
                                     "<html><body><form id='f' method='post' action='/signin'>"
                                     "<input name='user' value='me'></form></body></html>",
                                     kHtml));
    // The session cookie comes with the reply (HttpOnly, so no script sees it); the page's script
    // adds one of its own.
    server.Route("/signin", HttpReply(200, "OK",
                                      "<html><head><title>signed in</title></head><body>"
                                      "<script>document.cookie = 'js=1; path=/';</script></body></html>",
                                      std::string(kHtml) + "Set-Cookie: sid=s3cr3t; HttpOnly; Path=/\r\n"));
    server.Route("/logout", HttpReply(200, "OK", "<html><head><title>signed out</title></head></html>",
                                      std::string(kHtml) +
                                          "Set-Cookie: sid=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT\r\n"));
    server.Route("/early", HttpReply(200, "OK", "ok", "Set-Cookie: early=42; Path=/\r\n"));
    // Shows what the page's script sees in its title.
    server.Route("/show", HttpReply(200, "OK",
                                    "<html><body><script>document.title = 'seen:' + document.cookie;</script>"
                                    "</body></html>",
                                    kHtml));
    server.Route("/check", HttpReply(200, "OK", "checked"));
    harness.Options().loginBrowser = true;
    // Where velkado-cli looks for it under this XDG_DATA_HOME.
    harness.Options().cookieFile = (harness.Home() / "data" / "velkado" / "cookies.txt").string();
    fs::create_directories(harness.Home() / "data" / "velkado");
    harness.Start();
  }

  QUrl Url(const char* path) { return QUrl(QString::fromStdString(server.Url(path))); }
  LoginDialog* Dialog() { return harness.Window()->CurrentLoginDialog(); }
  QWebEnginePage* Page() { return Dialog()->Browser()->page(); }

  // Opens `path` as a login command does and waits until the page has loaded.
  void OpenLogin(const char* path) {
    browserUsed = true;
    harness.Window()->OpenLoginPage(Url(path));
    ASSERT_NE(Dialog(), nullptr);
    WaitLoaded(path);
  }
  void WaitLoaded(const char* path) {
    // Only the load of `path` itself counts: the page's address names it as soon as its navigation
    // starts, while a load of the page before it may still finish.
    bool loaded = false;
    const QMetaObject::Connection connection = QObject::connect(Page(), &QWebEnginePage::loadFinished, Page(), [&](bool ok) {
      if (ok && Page()->url().path() == QLatin1String(path)) loaded = true;
    });
    const bool done = WaitUntil([&] { return loaded; }, 60s);
    QObject::disconnect(connection);
    ASSERT_TRUE(done) << "the page " << path << " did not load";
  }
  bool StoreHas(const std::string& name) {
    const std::vector<CookieFields> cookies = harness.App().Cookies().Cookies();
    return std::any_of(cookies.begin(), cookies.end(), [&](const CookieFields& c) { return c.name == name; });
  }
  // The Cookie header of a request of `client` to the login site, as the server saw it.
  std::string SentCookies(const HttpClient& client) {
    HttpResponse response;
    EXPECT_TRUE(client.SendRequestOnce(response, HttpRequest(FromUtf8(server.Url("/check")), u"", 5000), 0));
    return server.Requests().back().Header("Cookie");
  }
  static std::string ProductPageCookies(Shop& shop) {
    for (const ReceivedRequest& request : shop.Server().Requests())
      if (request.target == Shop::kProductPath) return request.Header("Cookie");
    return "(no request for the product page)";
  }
  // Runs velkado-cli as a user would after the login: same home and data folder, its own settings.
  int RunCli(const std::vector<std::string>& args) {
    return RunProgram(VELKADO_CLI_PATH, args,
                      {"PATH=/usr/bin:/bin", "HOME=" + harness.Home().string(),
                       "XDG_DATA_HOME=" + (harness.Home() / "data").string(),
                       "VELKADO_HOME=" + (harness.Home() / "cli-program").string(), "LANG=C.UTF-8"});
  }
  static bool Holds(const std::string& header, const std::string& cookie) {
    return ("; " + header + ";").find("; " + cookie + ";") != std::string::npos;
  }

  // WebEngine's helper processes started by this program.
  static int BrowserProcesses() {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      std::ifstream status(entry.path() / "status");
      std::string line, name;
      long parent = -1;
      while (std::getline(status, line)) {
        if (line.rfind("Name:", 0) == 0) name = line.substr(5);
        if (line.rfind("PPid:", 0) == 0) parent = std::stol(line.substr(5));
      }
      if (parent == getpid() && name.find("QtWebEngine") != std::string::npos) ++count;
    }
    return count;
  }

  static inline bool browserUsed = false;
  LoopbackServer server;
  GuiHarness harness;
};

TEST_F(LoginBrowserTest, ALoginInTheBrowserIsSentByTheDownloaderAndALogoutEndsIt) {
  OpenLogin("/login");
  Page()->runJavaScript(QStringLiteral("document.getElementById('f').submit();"));
  // Both cookies reach the store as they arrive, while the dialog is still open.
  ASSERT_TRUE(WaitUntil([&] { return StoreHas("sid") && StoreHas("js"); }, 60s));
  const std::vector<ReceivedRequest> requests = server.Requests();
  const auto signin = std::find_if(requests.begin(), requests.end(), [](const ReceivedRequest& r) {
    return r.method == "POST" && r.target == "/signin" && r.body == "user=me";
  });
  ASSERT_NE(signin, requests.end());
  // The login browser shows the downloader's own identity, so JD sees one browser throughout.
  EXPECT_EQ(signin->Header("User-Agent"), kBrowserUserAgent);
  EXPECT_EQ(signin->Header("Accept-Language").rfind("zh-CN", 0), 0u) << signin->Header("Accept-Language");

  const std::string sent = SentCookies(*harness.Context().http);
  EXPECT_TRUE(Holds(sent, "sid=s3cr3t") && Holds(sent, "js=1")) << sent;

  // The cookie file is what a velkado-cli started now reads: its requests carry the login too.
  {
    CookieStore later(harness.App().Cookies().FilePath());
    HttpClient client(later);
    const std::string laterSent = SentCookies(client);
    EXPECT_TRUE(Holds(laterSent, "sid=s3cr3t") && Holds(laterSent, "js=1")) << laterSent;
  }

  // The dialog closed, "获取相册" reads the product page with the login (same host, another port).
  Dialog()->close();
  Shop shop;
  shop.ServeProduct(u"登录后的相机", {"picture1.jpg"});
  harness.Control<SuggestionComboBox>("addressBox")->SetText(QString::fromStdU16String(shop.ProductAddress()));
  harness.Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString((harness.Home() / "save").string() + "/"));
  harness.Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(WaitUntil([&] { return harness.Control<QLabel>("statusLine")->text().startsWith(QStringLiteral("下载完毕")); }));
  const std::string pageSent = ProductPageCookies(shop);
  EXPECT_TRUE(Holds(pageSent, "sid=s3cr3t") && Holds(pageSent, "js=1")) << pageSent;

  // And so does velkado-cli, started now with the same user's folders.
  shop.Server().ResetCounters();
  EXPECT_EQ(RunCli({ToUtf8(shop.ProductAddress()), (harness.Home() / "cli-save").string()}), 0);
  const std::string cliSent = ProductPageCookies(shop);
  EXPECT_TRUE(Holds(cliSent, "sid=s3cr3t") && Holds(cliSent, "js=1")) << cliSent;

  // The site ends the session: its cookie leaves the store, the script's cookie stays.
  OpenLogin("/logout");
  ASSERT_TRUE(WaitUntil([&] { return !StoreHas("sid"); }, 60s));
  const std::string afterLogout = SentCookies(*harness.Context().http);
  EXPECT_FALSE(Holds(afterLogout, "sid=s3cr3t")) << afterLogout;
  EXPECT_TRUE(Holds(afterLogout, "js=1")) << afterLogout;
  EXPECT_EQ(CookieStore(harness.App().Cookies().FilePath()).Lines().find("s3cr3t"), std::string::npos);
}

TEST_F(LoginBrowserTest, ACookieThatAReplyToTheDownloaderSetIsSeenByThePagesScript) {
  HttpResponse response;
  ASSERT_TRUE(harness.Context().http->SendRequestOnce(
      response, HttpRequest(FromUtf8(server.Url("/early")), u"", 5000), 0));
  OpenLogin("/show");
  ASSERT_TRUE(WaitUntil([&] { return Page()->title().startsWith(QLatin1String("seen:")); }, 30s));
  EXPECT_TRUE(Page()->title().contains(QLatin1String("early=42"))) << Page()->title().toStdString();
}

TEST_F(LoginBrowserTest, TheJdCommandOpensTheDialogOnJdsLoginPageAndASecondCommandReplacesIt) {
  // The window is up, yet no browser process has started (ctest runs each test on its own; an
  // earlier test of this program started them otherwise).
  if (!browserUsed) {
    EXPECT_EQ(BrowserProcesses(), 0);
  }
  browserUsed = true;
  auto* jd = harness.Window()->findChild<QAction*>(QStringLiteral("loginJdAction"));
  ASSERT_NE(jd, nullptr);
  jd->trigger();
  QPointer<LoginDialog> first = Dialog();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->windowTitle(), QStringLiteral("登录成功后手动关闭对话框"));
  EXPECT_EQ(QUrl(first->findChild<QLineEdit*>(QStringLiteral("addressEdit"))->text()).host(),
            QStringLiteral("passport.jd.com"));
  EXPECT_EQ(first->findChild<QPushButton*>(QStringLiteral("openButton"))->text(), QStringLiteral("打开"));
  EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("openButton"))->isDefault());
  EXPECT_NE(first->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(first->findChild<QLabel*>()->text(), QStringLiteral("网址："));
  // Centred over the main window, as far as the screen allows.
  const QRect screen = harness.Window()->screen()->availableGeometry();
  QRect centred(QPoint(), first->size());
  centred.moveCenter(harness.Window()->frameGeometry().center());
  if (screen.contains(centred)) {
    EXPECT_LE((first->geometry().center() - centred.center()).manhattanLength(), 2);
  } else {
    EXPECT_TRUE(screen.contains(first->pos())) << first->x() << "," << first->y();
  }
  // No message of our own, whatever the page does (there is no network here).
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
  EXPECT_TRUE(harness.Desktop().Opened().empty());
  EXPECT_TRUE(WaitUntil([&] { return BrowserProcesses() > 0; }, 30s));
  // The program's own profile, kept on disk like a browser's.
  QWebEngineProfile* profile = first->Browser()->page()->profile();
  EXPECT_FALSE(profile->isOffTheRecord());
  EXPECT_EQ(profile->storageName(), QStringLiteral("velkado"));
  EXPECT_EQ(profile->persistentStoragePath().toStdString(), (harness.Home() / "browser").string());

  OpenLogin("/login");
  EXPECT_TRUE(first.isNull());  // destroyed, not only hidden
  EXPECT_EQ(Dialog()->findChild<QLineEdit*>(QStringLiteral("addressEdit"))->text(), Url("/login").toString());
  EXPECT_EQ(harness.Window()->findChildren<LoginDialog*>().size(), 1);

  // Closed by the user it only hides; the next command replaces it again.
  Dialog()->close();
  EXPECT_FALSE(Dialog()->isVisible());
  OpenLogin("/show");
  EXPECT_TRUE(Dialog()->isVisible());
}

TEST_F(LoginBrowserTest, TypedAddressesOpenAndResizingKeepsTheButtonAtTheRightEdge) {
  OpenLogin("/login");
  LoginDialog* dialog = Dialog();
  auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("addressEdit"));
  auto* button = dialog->findChild<QPushButton*>(QStringLiteral("openButton"));
  QWebEngineView* browser = dialog->Browser();
  EXPECT_EQ(browser->objectName(), QStringLiteral("browserView"));

  // Any address, as typed: Enter opens it, and so does the button.
  box->setText(Url("/show").toString());
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Return);
  WaitLoaded("/show");
  box->setText(QStringLiteral("127.0.0.1:%1/login").arg(server.Port()));  // as typed into an address bar
  QTest::mouseClick(button, Qt::LeftButton);
  WaitLoaded("/login");

  const QSize buttonSize = button->size();
  const int buttonTop = button->y();
  const QPoint boxTopLeft = box->pos();
  const QPoint browserTopLeft = browser->pos();
  for (const QSize size : {QSize(1000, 700), QSize(600, 400), QSize(40, 30)}) {
    SCOPED_TRACE(size.width());
    dialog->resize(size);
    ASSERT_TRUE(WaitUntil([&] { return dialog->size() == size; }));
    EXPECT_EQ(browser->pos(), browserTopLeft);
    EXPECT_EQ(browser->geometry().right() + 1, size.width());
    EXPECT_EQ(browser->geometry().bottom() + 1, std::max(size.height(), browserTopLeft.y()));
    EXPECT_EQ(button->size(), buttonSize);
    EXPECT_EQ(button->y(), buttonTop);
    EXPECT_EQ(button->geometry().right() + 1, size.width());
    EXPECT_EQ(box->pos(), boxTopLeft);
    EXPECT_EQ(box->width(), std::max(0, button->x() - 5 - box->x()));
  }
}

// A verification wall in front of the product page: the window asks whether to pass it now; No
// leaves the reason in the status line, Yes opens the login dialog on the wall's own page.
TEST_F(LoginBrowserTest, AWallAsksAndYesOpensTheLoginDialogOnTheWall) {
  constexpr char kWallPath[] = "/item.jd.com/100012345678.html";
  server.Route(kWallPath, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html"),
                                    kHtml));
  const QString wall = QString::fromStdString(server.Url(kWallPath));
  const QString question = QStringLiteral("Velkado|京东要求登录/验证。现在打开登录窗口完成验证吗？");
  const auto retrieve = [&] {
    harness.Control<SuggestionComboBox>("addressBox")->SetText(wall);
    harness.Control<QPushButton>("getAlbumsButton")->click();
    return WaitUntil([&] { return harness.Context().state.retrievalState == RetrievalState::Idle &&
                                  harness.Control<QPushButton>("getAlbumsButton")->text() == QStringLiteral("获取相册") &&
                                  harness.Control<QLabel>("statusLine")->text().startsWith(QStringLiteral("读取")); });
  };

  harness.Desktop().AnswerNext(false);
  ASSERT_TRUE(retrieve());
  EXPECT_EQ(harness.Desktop().Asked(), QStringList{question});
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(harness.Control<QLabel>("statusLine")->text(), QStringLiteral("读取商品页面失败：京东要求先完成安全验证"));

  browserUsed = true;
  harness.Desktop().AnswerNext(true);
  ASSERT_TRUE(retrieve());
  EXPECT_EQ(harness.Desktop().Asked(), (QStringList{question, question}));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->isVisible());
  WaitLoaded(kWallPath);
  EXPECT_EQ(Page()->url(), QUrl(wall));
}

// A verification in front of a list's product: the login dialog opens on the wall's own page,
// once and without asking; when the person closes it, the page is read again and the list goes on.
TEST_F(LoginBrowserTest, AWallInAListOpensTheDialogOnceAndClosingItReadsThePageAgain) {
  const LoopbackProxy proxy(server);
  constexpr char kRisk[] = "/privatedomain/risk_handler/03101900/";
  const std::string riskUrl = server.Url(kRisk);
  const std::string wallPage = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html");
  server.Route(kRisk, HttpReply(200, "OK", wallPage, kHtml));
  server.Route(riskUrl, HttpReply(200, "OK", wallPage, kHtml));
  std::atomic<bool> walled{true};
  std::atomic<int> firstPageReads{0};
  for (const std::string sku : {"5001", "5002"}) {
    const std::string picture = "http://img10.360buyimg.com/n0/w" + sku + ".jpg";
    server.Route(picture, HttpReply(200, "OK", "\xFF\xD8\xFF " + sku));
    const std::string page = "<html><div id=\"product-intro\"><h1>墙后" + sku +
                             "</h1><div class=\"spec-items\"><ul><li><img src=\"http://img10.360buyimg.com/n5/w" + sku +
                             ".jpg\"></li></ul></div></html>";
    server.RouteHandler("http://item.jd.com/" + sku + ".html", [&, sku, page](const ReceivedRequest&) {
      if (sku == "5001") ++firstPageReads;
      if (sku == "5001" && walled) return Redirect(302, riskUrl);
      return HttpReply(200, "OK", page, kHtml);
    });
  }
  browserUsed = true;
  // The dialog is closed from the event loop that waits for it, as a person would close it.
  QUrl shownAt;
  int dialogsSeen = 0;
  bool loaded = false;
  bool passes = true;  // whether the person passes the wall before closing the dialog
  QPointer<LoginDialog> seen;
  std::chrono::steady_clock::time_point seenAt;
  QTimer person;
  QObject::connect(&person, &QTimer::timeout, [&] {
    LoginDialog* dialog = Dialog();
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (dialog != seen) {
      seen = dialog;
      seenAt = std::chrono::steady_clock::now();
      loaded = false;
      ++dialogsSeen;
      QObject::connect(Page(), &QWebEnginePage::loadFinished, Page(), [&loaded](bool) { loaded = true; });
    }
    // A page may have finished loading before this first saw its dialog: then the signal was missed,
    // and the page shows what it loaded, no longer loading.
    const bool missed = !Page()->isLoading() && std::chrono::steady_clock::now() - seenAt > 500ms;
    if (!loaded && !missed) return;
    shownAt = Page()->url();
    if (passes) walled = false;
    dialog->close();
  });
  person.start(50);

  QLabel* status = harness.Control<QLabel>("statusLine");
  QPushButton* retry = harness.Control<QPushButton>("retryUnreadButton");
  // A list's job ends on its tally, after the plain "下载完毕", and then names its workbook: a press
  // before the job has ended is not a new job.
  const auto listDone = [&](const QString& closing = QStringLiteral("下载完毕，共2个商品")) {
    return WaitUntil([&] {
      return status->text().startsWith(closing) && harness.Context().state.downloadState == DownloadState::Idle;
    }, 60s);
  };
  harness.Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString((harness.Home() / "save").string() + "/"));
  harness.Control<SuggestionComboBox>("addressBox")->SetText(
      QStringLiteral("http://item.jd.com/5001.html http://item.jd.com/5002.html"));
  harness.Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(listDone()) << status->text().toStdString();

  EXPECT_EQ(dialogsSeen, 1);
  EXPECT_EQ(shownAt, QUrl(QString::fromStdString(riskUrl)));
  EXPECT_TRUE(harness.Desktop().Asked().isEmpty());  // a list does not ask: it waits for the person
  EXPECT_EQ(firstPageReads, 2);                     // walled once, read again once
  EXPECT_EQ(harness.Context().state.products.read, 2);
  EXPECT_TRUE(harness.Context().state.unreadProducts.empty());
  EXPECT_FALSE(retry->isVisible());

  // Closed without passing it: the product stays unread, the rest of the list is done, and
  // "重试未完成的商品" reads it again once the wall is gone.
  harness.Context().state.readDoneAgain = true;  // the same folder: read the products done too
  walled = true;
  passes = false;
  firstPageReads = 0;
  status->clear();  // the last list's closing words
  harness.Control<QPushButton>("getAlbumsButton")->click();
  ASSERT_TRUE(listDone()) << status->text().toStdString();
  EXPECT_EQ(dialogsSeen, 2);
  EXPECT_EQ(firstPageReads, 2);  // the wall, and once more after the dialog: still the wall
  ASSERT_FALSE(harness.Context().state.unreadProducts.empty());
  EXPECT_EQ(harness.Context().state.unreadProducts.front(), u"http://item.jd.com/5001.html");
  EXPECT_TRUE(retry->isVisible());
  EXPECT_NE(status->text().indexOf(QStringLiteral("未读取")), -1) << status->text().toStdString();

  walled = false;
  status->clear();
  retry->click();
  ASSERT_TRUE(WaitUntil([&] { return !retry->isVisible(); }, 10s));
  ASSERT_TRUE(listDone(QStringLiteral("下载完毕"))) << status->text().toStdString();
  person.stop();
  EXPECT_EQ(dialogsSeen, 2);
  EXPECT_TRUE(harness.Context().state.unreadProducts.empty());
  EXPECT_EQ(ReadFile(harness.Home() / "save" / "京东" / "墙后5001" / "主图_1.jpg"), "\xFF\xD8\xFF 5001");
}

}  // namespace
}  // namespace velkado::test
