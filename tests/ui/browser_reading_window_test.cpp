// The window reading a product through the logged-in browser: the real window, the real WebEngine
// page on the login profile, a loopback shop through the proxy, the files on disk. The pages here
// are made for the tests, after a description of JD's pages of 2026 (reconstructed, not saved).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "analysis/page_read_failure.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "support/file_bytes.h"
#include "support/script_built_pages.h"
#include "text/code_page.h"
#include "ui/gui_harness.h"
#include "ui/login_dialog.h"
#include "ui/main_window.h"
#include "ui/script_built_shop.h"
#include "ui/suggestion_combo_box.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;
using namespace std::chrono_literals;

constexpr const char* kTitle = kScriptShopTitle;
constexpr const char* kLogin = kScriptShopLogin;

class BrowserReadingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.Options().loginBrowser = true;
    harness.Options().browserFolder = (harness.Home() / "profile").string();
    harness.Start();
    // The login the browser holds; JD gives its real page only to a logged-in browser's navigation.
    ASSERT_TRUE(harness.App().Cookies().AddCookie(".jd.com\tTRUE\t/\tFALSE\t4102444800\tthor\tlogged-in"));
    server.Route(kLogin, HttpReply(200, "OK", "<html><title>京东-欢迎登录</title></html>", kHtmlHeader));
  }

  void Choose(BrowserReading reading) {
    harness.Context().state.settings.Change([reading](Settings& s) {
      s.browserReading = reading;
      s.namingRules[SITE_JD].saveFlags |= FLAG_NO_MAIN_VIDEO;
    });
  }

  // JD gives its real page only to a logged-in browser's navigation (Upgrade-Insecure-Requests).
  void ServeShop(bool phonePages) {
    ServeScriptBuiltShop(server, phonePages, [](const ReceivedRequest& request) {
      return request.Header("Upgrade-Insecure-Requests") == "1" &&
             request.Header("Cookie").find("thor=logged-in") != std::string::npos;
    });
  }

  // Types the product's address into the window, presses "获取相册" into `save` and waits for the
  // run's end; the status line then.
  QString Retrieve(const std::string& address, const fs::path& save, const QString& closing) {
    harness.Control<SuggestionComboBox>("saveFolderBox")->SetText(QString::fromStdString(save.string() + "/"));
    harness.Control<SuggestionComboBox>("addressBox")->SetText(QString::fromStdString(address));
    QLabel* status = harness.Control<QLabel>("statusLine");
    status->clear();
    harness.Control<QPushButton>("getAlbumsButton")->click();
    EXPECT_TRUE(WaitUntil([&] {
      return status->text().startsWith(closing) && harness.Context().state.retrievalState == RetrievalState::Idle &&
             harness.Context().state.downloadState == DownloadState::Idle;
    }, 120s)) << status->text().toStdString();
    return status->text();
  }

  std::vector<std::string> AlbumNames() {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < AlbumCount(harness.Context().state.albumList); ++i) {
      names.push_back(ToUtf8(AlbumAt(harness.Context().state.albumList, i).name));
    }
    return names;
  }

  LoopbackServer server;
  LoopbackProxy proxy{server};
  GuiHarness harness;
};

// The program meets the home-page shell and a walled phone page; the browser holding the login
// reads the real page. "不用浏览器" names the wall; "自动" reads the product in the browser and
// saves the same albums and files as the phone page gives the program when it is open.
TEST_F(BrowserReadingWindowTest, TheBrowserReadsWhatTheProgramIsWalledFromAndSavesWhatThePhonePageWouldHave) {
  constexpr char kAddress[] = "http://item.jd.com/100200300.html";
  const std::string title = kTitle;
  const std::vector<std::string> albums = {title, "【蓝】" + title, "【详情】" + title};

  Choose(BrowserReading::Never);
  ServeShop(true);
  Retrieve(kAddress, harness.Home() / "phone", QStringLiteral("下载完毕"));
  EXPECT_EQ(AlbumNames(), albums);
  const std::map<std::string, std::string> fromPhone = SavedShopPictures(harness.Home() / "phone");
  ASSERT_EQ(fromPhone.size(), 6u);  // three gallery pictures, the other colour's one, two of the description

  ServeShop(false);
  harness.Desktop().AnswerNext(false);  // not now: no login dialog
  EXPECT_EQ(Retrieve(kAddress, harness.Home() / "walled", QStringLiteral("读取")), QString::fromStdU16String(kLoginNeededStatus));
  EXPECT_TRUE(SavedShopPictures(harness.Home() / "walled").empty());

  Choose(BrowserReading::Auto);
  server.ResetCounters();
  Retrieve(kAddress, harness.Home() / "browser", QStringLiteral("下载完毕"));
  EXPECT_EQ(AlbumNames(), albums);
  EXPECT_EQ(SavedShopPictures(harness.Home() / "browser"), fromPhone);
  // The description came from the browser's page: no description document was asked for.
  for (const ReceivedRequest& request : server.Requests()) EXPECT_NE(request.target, "http://d.3.cn/desc/900");
}

// A browser read that lands on JD's verification shows the login dialog at that page.
TEST_F(BrowserReadingWindowTest, ABrowserReadThatLandsOnAVerificationOpensTheDialogThere) {
  constexpr char kRisk[] =
      "http://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=http%3A%2F%2Fitem.jd.com%2F100200302.html";
  server.Route(kRisk, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html"), kHtmlHeader));
  // The browser is sent to the verification; the program finds no page at all.
  server.RouteHandler("http://item.jd.com/100200302.html", [&](const ReceivedRequest& request) {
    return request.Header("Upgrade-Insecure-Requests") == "1" ? Redirect(302, kRisk) : HttpReply(404, "Not Found", "");
  });
  server.Route("http://item.m.jd.com/product/100200302.html", HttpReply(404, "Not Found", ""));
  Choose(BrowserReading::Always);

  harness.Desktop().AnswerNext(true);
  EXPECT_EQ(Retrieve("http://item.jd.com/100200302.html", harness.Home() / "save", QStringLiteral("读取")),
            QStringLiteral("读取商品页面失败：京东要求先完成安全验证"));
  EXPECT_EQ(harness.Desktop().Asked(), QStringList{QStringLiteral("Velkado|京东要求登录/验证。现在打开登录窗口完成验证吗？")});
  LoginDialog* dialog = harness.Window()->CurrentLoginDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return dialog->Browser()->page()->url() == QUrl(QString::fromLatin1(kRisk)); }, 60s))
      << dialog->Browser()->page()->url().toString().toStdString();
}

// "终止获取" while the browser waits for a page that does not come: the read ends at once, not
// after the browser's 30 s, and the next read gets the hidden page. The program's own reads of the
// product find nothing at once, so that only the browser's read can keep the run waiting.
TEST_F(BrowserReadingWindowTest, StoppingTheRunEndsABrowserReadAtOnce) {
  constexpr char kSlow[] = "http://item.jd.com/100200303.html";
  const auto byBrowser = [](const ReceivedRequest& r) { return r.Header("Upgrade-Insecure-Requests") == "1"; };
  server.RouteHandler(kSlow, [&](const ReceivedRequest& request) {
    if (!byBrowser(request)) return HttpReply(404, "Not Found", "");
    ScriptedReply slow = HttpReply(200, "OK", "<html><title>慢</title></html>", kHtmlHeader);
    slow.delayBeforeMs = 60'000;
    return slow;
  });
  server.Route("http://item.m.jd.com/product/100200303.html", HttpReply(404, "Not Found", ""));
  Choose(BrowserReading::Always);
  harness.Control<SuggestionComboBox>("addressBox")->SetText(QString::fromLatin1(kSlow));
  QPushButton* button = harness.Control<QPushButton>("getAlbumsButton");
  button->click();
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<ReceivedRequest> requests = server.Requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const ReceivedRequest& r) { return r.target == kSlow && byBrowser(r); });
  }, 60s));
  ASSERT_EQ(harness.Context().state.retrievalState, RetrievalState::Running);  // the browser still reads
  const auto pressed = std::chrono::steady_clock::now();
  button->click();  // "终止获取"
  ASSERT_TRUE(WaitUntil([&] { return harness.Context().state.retrievalState == RetrievalState::Idle; }, 60s));
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 5s);
  EXPECT_EQ(AlbumCount(harness.Context().state.albumList), 0);
  // Stopped, not failed: the product was never read.
  EXPECT_EQ(harness.Control<QLabel>("statusLine")->text(), QStringLiteral("未读取：已停止"));

  ServeShop(false);
  Choose(BrowserReading::Auto);
  Retrieve("http://item.jd.com/100200300.html", harness.Home() / "after", QStringLiteral("下载完毕"));
  EXPECT_EQ(SavedShopPictures(harness.Home() / "after").size(), 6u);
}

// A shop's list pasted into the window is read in the hidden page, page by page as its next link
// leads, and its products become the list's rows in page order, each once. The products' own pages
// are https and not served here, so each is a failed row named by its address.
TEST_F(BrowserReadingWindowTest, AShopListIsReadInTheBrowserAndItsProductsBecomeTheRows) {
  constexpr char kFirst[] = "http://mall.jd.com/view_search-77-0-5-1-24-1.html";
  const std::string second = R"html(<html><body><div data-sku="1003"><a href="//item.jd.com/1003.html"></a></div>
<a href="//item.jd.com/1002.html">again</a><a class="pn-next disabled">下一页</a></body></html>)html";
  server.Route(kFirst, HttpReply(200, "OK", kScriptDrawnShopList, kHtmlHeader));
  server.Route("http://mall.jd.com/view_search-77-0-5-1-24-2.html", HttpReply(200, "OK", second, kHtmlHeader));
  Choose(BrowserReading::Auto);

  EXPECT_EQ(Retrieve(kFirst, harness.Home() / "shop", QStringLiteral("共3个商品")), QStringLiteral("共3个商品：成功0个，失败3个"));
  EXPECT_EQ(AlbumNames(), (std::vector<std::string>{"https://item.jd.com/1001.html", "https://item.jd.com/1002.html",
                                                    "https://item.jd.com/1003.html"}));
  for (std::int32_t i = 0; i < AlbumCount(harness.Context().state.albumList); ++i) {
    EXPECT_FALSE(AlbumAt(harness.Context().state.albumList, i).remark.empty()) << i;  // a failed row
  }
  // Both pages were read by the browser, the first once.
  int firstReads = 0, secondReads = 0;
  for (const ReceivedRequest& request : server.Requests()) {
    if (request.Header("Upgrade-Insecure-Requests") != "1") continue;
    firstReads += request.target == kFirst;
    secondReads += request.target.find("24-2.html") != std::string::npos;
  }
  EXPECT_EQ(firstReads, 1);
  EXPECT_EQ(secondReads, 1);
}

}  // namespace
}  // namespace velkado::test
