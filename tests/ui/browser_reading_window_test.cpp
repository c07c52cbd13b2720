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
constexpr char kJson[] = "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Allow-Origin: *\r\n";
constexpr char kTitle[] = "滚动跑鞋 男款 轻量缓震";
constexpr char kLogin[] = "http://passport.jd.com/new/login.aspx";

// The desktop product page of 2026: nothing of the product in its HTML. Its script asks the
// product's data call and draws the gallery; the description comes by its own call once the page
// is scrolled, one picture more with each scroll.
constexpr char kProductPage[] = R"html(<!DOCTYPE html><html><head><title>京东</title></head><body>
<div id="spec-list"></div><div style="height:3000px"></div><div id="J-detail-content"></div>
<script>
var sku = location.pathname.replace(/\D/g, '');
fetch('http://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness&body=' + sku)
  .then(function (r) { return r.json(); })
  .then(function (d) {
    document.title = d.data.skuHeadVO.skuTitle + ' - 京东';
    d.data.mainImageVO.carouselArea.forEach(function (item) {
      var img = document.createElement('img');
      img.src = item.imageUrl;
      document.getElementById('spec-list').appendChild(img);
    });
  });
var description = null;
window.addEventListener('scroll', function () {
  if (description === null) {
    description = [];
    var x = new XMLHttpRequest();
    x.open('GET', 'http://api.m.jd.com/client.action?functionId=pc_item_getWareGraphic&body=' + sku);
    x.onload = function () {
      var re = /data-lazyload="([^"]+)"/g, m, html = JSON.parse(x.responseText).data.graphicContent;
      while ((m = re.exec(html))) description.push(m[1]);
    };
    x.send();
    return;
  }
  var shown = document.querySelectorAll('#J-detail-content img').length;
  if (shown < description.length) {
    var img = document.createElement('img');
    img.setAttribute('data-lazyload', description[shown]);
    document.getElementById('J-detail-content').appendChild(img);
  }
});
</script></body></html>)html";

// The description of the product, as the phone route's document and as the browser's data call.
constexpr char kDescriptionHtml[] =
    R"(<p><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg\"><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg\"></p>)";

struct Product {
  std::string sku;
  std::vector<std::string> gallery;   // "jfs/…" paths
  std::vector<std::string> pictures;  // the shop's picture file each of them is
};

// The phone page of `product`: its gallery, its two colours, its description's id.
std::string PhonePage(const Product& product) {
  std::string images;
  for (const std::string& path : product.gallery) images += (images.empty() ? "\"" : ",\"") + path + "\"";
  return std::string("<html><head><meta charset=\"utf-8\"><title>") + kTitle + "</title></head><body><script>\n"
         "window._itemOnly = ({\"item\":{\"skuId\":\"" + product.sku + "\",\"skuName\":\"" + kTitle +
         "\",\"image\":[" + images +
         "],\"saleProp\":{\"1\":\"颜色\"},\"salePropSeq\":{\"1\":[\"红\",\"蓝\"]},"
         "\"newColorSize\":[{\"skuId\":\"100200300\",\"1\":\"红\"},{\"skuId\":\"100200301\",\"1\":\"蓝\"}]}});\n"
         "window._itemInfo = ({\"product\":{\"skuName\":\"" + kTitle + "\",\"popPid\":\"900\"}});\n</script></body></html>";
}

// The product's data call as the browser's page gets it: the same gallery as sized pictures.
std::string WareBusiness(const Product& product) {
  std::string carousel;
  for (const std::string& path : product.gallery) {
    carousel += std::string(carousel.empty() ? "" : ",") + "{\"imageUrl\":\"//img14.360buyimg.com/n1/s720x720_" + path + ".avif\"}";
  }
  return std::string("{\"code\":\"0\",\"data\":{\"skuHeadVO\":{\"skuTitle\":\"") + kTitle +
         "\"},\"mainImageVO\":{\"carouselArea\":[" + carousel +
         "]},\"colorSizeVO\":{\"colorSizeList\":[{\"title\":\"颜色\",\"buttons\":[{\"text\":\"红\",\"skuId\":100200300},"
         "{\"text\":\"蓝\",\"skuId\":100200301}]}]},\"pageConfigVO\":{\"isOver\":false}}}";
}

// The gallery and description pictures a save folder holds, by their path inside it.
std::map<std::string, std::string> SavedPictures(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (name.rfind("主图_", 0) == 0 || name.rfind("详情图_", 0) == 0)) {
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

class BrowserReadingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.Options().loginBrowser = true;
    harness.Options().browserFolder = (harness.Home() / "profile").string();
    harness.Start();
    // The login the browser holds; JD gives its real page only to a logged-in browser's navigation.
    ASSERT_TRUE(harness.App().Cookies().AddCookie(".jd.com\tTRUE\t/\tFALSE\t4102444800\tthor\tlogged-in"));
    server.Route(kLogin, HttpReply(200, "OK", "<html><title>京东-欢迎登录</title></html>", kHtml));
  }

  void Choose(BrowserReading reading) {
    harness.Context().state.settings.Change([reading](Settings& s) {
      s.browserReading = reading;
      s.namingRules[SITE_JD].saveFlags |= FLAG_NO_MAIN_VIDEO;
    });
  }

  // Serves `product` as JD does: its desktop page is the home-page shell to a program and the real
  // page to a logged-in browser (whose navigations carry Upgrade-Insecure-Requests); its phone page
  // as given; its data calls and pictures.
  void Serve(const Product& product, bool phonePage) {
    const std::string shell = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_home_shell.html");
    server.RouteHandler("http://item.jd.com/" + product.sku + ".html", [shell](const ReceivedRequest& request) {
      const bool browser = request.Header("Upgrade-Insecure-Requests") == "1" &&
                           request.Header("Cookie").find("thor=logged-in") != std::string::npos;
      return HttpReply(200, "OK", browser ? kProductPage : shell, kHtml);
    });
    const std::string phone = "http://item.m.jd.com/product/" + product.sku + ".html";
    server.Route(phone, phonePage ? HttpReply(200, "OK", PhonePage(product), kHtml) : Redirect(302, kLogin));
    server.Route("http://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness&body=" + product.sku,
                 HttpReply(200, "OK", WareBusiness(product), kJson));
    server.Route("http://api.m.jd.com/client.action?functionId=pc_item_getWareGraphic&body=" + product.sku,
                 HttpReply(200, "OK", std::string("{\"code\":0,\"data\":{\"graphicContent\":\"") + kDescriptionHtml + "\"}}", kJson));
    for (std::size_t i = 0; i < product.gallery.size(); ++i) {
      server.Route("http://img14.360buyimg.com/sku/" + product.gallery[i], HttpReply(200, "OK", ShopPictureBytes(product.pictures[i])));
    }
  }

  void ServeShop(bool phonePages) {
    Serve({"100200300", {"jfs/t1/500/1/g1.jpg", "jfs/t1/500/2/g2.png", "jfs/t1/500/3/g3.gif"},
           {"picture1.jpg", "picture2.png", "picture3.gif"}},
          phonePages);
    Serve({"100200301", {"jfs/t1/501/1/b1.jpg"}, {"picture10.jpg"}}, phonePages);
    server.Route("http://d.3.cn/desc/900", HttpReply(200, "OK", std::string("showdesc({\"date\":1,\"content\":\"") + kDescriptionHtml + "\"})"));
    server.Route("http://img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg", HttpReply(200, "OK", ShopPictureBytes("picture4.jpg")));
    server.Route("http://img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg", HttpReply(200, "OK", ShopPictureBytes("picture7.jpg")));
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
  const std::map<std::string, std::string> fromPhone = SavedPictures(harness.Home() / "phone");
  ASSERT_EQ(fromPhone.size(), 6u);  // three gallery pictures, the other colour's one, two of the description

  ServeShop(false);
  harness.Desktop().AnswerNext(false);  // not now: no login dialog
  EXPECT_EQ(Retrieve(kAddress, harness.Home() / "walled", QStringLiteral("读取")), QString::fromStdU16String(kLoginNeededStatus));
  EXPECT_TRUE(SavedPictures(harness.Home() / "walled").empty());

  Choose(BrowserReading::Auto);
  server.ResetCounters();
  Retrieve(kAddress, harness.Home() / "browser", QStringLiteral("下载完毕"));
  EXPECT_EQ(AlbumNames(), albums);
  EXPECT_EQ(SavedPictures(harness.Home() / "browser"), fromPhone);
  // The description came from the browser's page: no description document was asked for.
  for (const ReceivedRequest& request : server.Requests()) EXPECT_NE(request.target, "http://d.3.cn/desc/900");
}

// A browser read that lands on JD's verification shows the login dialog at that page.
TEST_F(BrowserReadingWindowTest, ABrowserReadThatLandsOnAVerificationOpensTheDialogThere) {
  constexpr char kRisk[] =
      "http://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=http%3A%2F%2Fitem.jd.com%2F100200302.html";
  server.Route(kRisk, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html"), kHtml));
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
// after the browser's 30 s, and the next read gets the hidden page.
TEST_F(BrowserReadingWindowTest, StoppingTheRunEndsABrowserReadAtOnce) {
  ScriptedReply slow = HttpReply(200, "OK", "<html><title>慢</title></html>", kHtml);
  slow.delayBeforeMs = 60'000;
  server.Route("http://item.jd.com/100200303.html", slow);
  Choose(BrowserReading::Always);
  harness.Control<SuggestionComboBox>("addressBox")->SetText(QStringLiteral("http://item.jd.com/100200303.html"));
  QPushButton* button = harness.Control<QPushButton>("getAlbumsButton");
  button->click();
  ASSERT_TRUE(WaitUntil([&] {
    return std::any_of(server.Requests().begin(), server.Requests().end(),
                       [](const ReceivedRequest& r) { return r.target == "http://item.jd.com/100200303.html"; });
  }, 60s));
  const auto pressed = std::chrono::steady_clock::now();
  button->click();  // "终止获取"
  ASSERT_TRUE(WaitUntil([&] { return harness.Context().state.retrievalState == RetrievalState::Idle; }, 60s));
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 5s);
  EXPECT_EQ(AlbumCount(harness.Context().state.albumList), 0);

  ServeShop(false);
  Choose(BrowserReading::Auto);
  Retrieve("http://item.jd.com/100200300.html", harness.Home() / "after", QStringLiteral("下载完毕"));
  EXPECT_EQ(SavedPictures(harness.Home() / "after").size(), 6u);
}

}  // namespace
}  // namespace velkado::test
