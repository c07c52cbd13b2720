// A product read through the logged-in browser, seen from the core: a browser that hands back
// fixture documents, and the program's own routes over loopback HTTP through the proxy. Which
// source is read when, what the browser's landing page makes of the read, and the albums and
// files its document gives. The real browser reads the same in tests/ui.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "analysis/page_wall.h"
#include "analysis/product_page_reader.h"
#include "analysis/retrieval.h"
#include "core/album_list.h"
#include "core/browser_pages.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/temp_folder.h"
#include "download/download_job.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using namespace test;
namespace fs = std::filesystem;

constexpr char kDesktop[] = "http://item.jd.com/10048683391525.html";
constexpr char kPhone[] = "http://item.m.jd.com/product/10048683391525.html";
constexpr char kLogin[] = "http://passport.jd.com/new/login.aspx?ReturnUrl=http%3A%2F%2Fitem.jd.com%2F10048683391525.html";
constexpr char kRisk[] =
    "http://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=http%3A%2F%2Fitem.jd.com%2F10048683391525.html";

std::string Fixture(const std::string& name) { return ReadFile(fs::path(VELKADO_FIXTURES_DIR) / name); }

ScriptedReply Page(const std::string& bytes) {
  return HttpReply(200, "OK", bytes, "Content-Type: text/html; charset=utf-8\r\n");
}

// The browser as the core sees it: every read hands back the same answer.
class FixtureBrowser : public BrowserPages {
 public:
  BrowserPageRead Read(const std::u16string& address) override {
    std::lock_guard lock(mutex_);
    asked_.push_back(ToUtf8(address));
    return answer_;
  }
  void Answer(BrowserPageRead answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    asked_.clear();
  }
  std::vector<std::string> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::mutex mutex_;
  BrowserPageRead answer_;
  std::vector<std::string> asked_;
};

BrowserPageRead Document(std::string document) { return {true, std::move(document), {}}; }
BrowserPageRead Failed(std::u16string reason) { return {false, {}, std::move(reason)}; }

class BrowserReadingTest : public ::testing::Test {
 protected:
  BrowserReadingTest() {
    context.AttachWindow(window);
    context.browserPages = &browser;
    context.state.ready = true;
    context.state.retrievalState = RetrievalState::Running;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
    context.state.settings.Change([](Settings& s) { s.downloadLimits[SITE_JD].threadCount = 1; });
    server.Route(kLogin, Page("<html><title>京东-欢迎登录</title></html>"));
  }
  ~BrowserReadingTest() override { EXPECT_TRUE(context.liveWorkers.WaitNone(30s)); }

  void Choose(BrowserReading reading) {
    context.state.settings.Change([reading](Settings& s) { s.browserReading = reading; });
  }

  // The page addresses the server was asked for since the last call.
  std::vector<std::string> Asked() {
    EXPECT_TRUE(server.WaitUntilIdle());
    std::vector<std::string> asked;
    for (const ReceivedRequest& request : server.Requests()) asked.push_back(request.target);
    server.ResetCounters();
    return asked;
  }

  TempFolder program;
  TempFolder save;
  LoopbackServer server;
  LoopbackProxy proxy{server};
  CookieStore cookies{""};
  HttpClient client{cookies};
  FixtureBrowser browser;
  RunContext context{&client};
  RecordingWindow window;
};

TEST_F(BrowserReadingTest, TheReadingChoiceSaysWhenTheBrowserReads) {
  const std::string document = Fixture("jd-pages/jd-browser-2026-reconstructed.json");
  // The program meets a login wall on the desktop page.
  server.Route(kDesktop, Redirect(302, kLogin));
  struct Case {
    const char* label;
    BrowserReading reading;
    BrowserPageRead browserAnswer;
    bool phonePage;  // the phone page gives the product; else it is missing
    ProductReadEnd end;
    GallerySource source;  // with a product
    std::vector<std::string> pagesAsked;
    std::size_t browserReads;
  };
  const std::vector<Case> cases = {
      {"自动: after both routes gave nothing", BrowserReading::Auto, Document(document), false, ProductReadEnd::Product,
       GallerySource::BrowserDocument, {kDesktop, kLogin, kPhone}, 1},
      {"自动: not when the phone page gave the product", BrowserReading::Auto, Document(document), true,
       ProductReadEnd::Product, GallerySource::PhonePage, {kDesktop, kLogin, kPhone}, 0},
      {"总是经浏览器: before the routes", BrowserReading::Always, Document(document), true, ProductReadEnd::Product,
       GallerySource::BrowserDocument, {}, 1},
      {"总是经浏览器: the routes when it gave nothing", BrowserReading::Always, Failed(u"页面没有打开"), true,
       ProductReadEnd::Product, GallerySource::PhonePage, {kDesktop, kLogin, kPhone}, 1},
      {"不用浏览器: the wall stands", BrowserReading::Never, Document(document), false, ProductReadEnd::Wall,
       GallerySource::DesktopStrip, {kDesktop, kLogin, kPhone}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Choose(c.reading);
    browser.Answer(c.browserAnswer);
    server.Route(kPhone, c.phonePage ? Page(Fixture("jd-pages/jd-phone-2026-reconstructed.html"))
                                     : HttpReply(404, "Not Found", ""));
    Asked();
    const ProductRead read = ReadProduct(context, FromUtf8(kDesktop));

    EXPECT_EQ(read.end, c.end);
    if (c.end == ProductReadEnd::Product) {
      EXPECT_EQ(read.page.source, c.source);
    } else {
      EXPECT_EQ(read.reason, WallReason(PageWall::Login));
      EXPECT_EQ(ToUtf8(read.loginAddress), kLogin);
    }
    EXPECT_EQ(Asked(), c.pagesAsked);
    EXPECT_EQ(browser.Asked(), std::vector<std::string>(c.browserReads, kDesktop));
  }
}

// Where the browser lands decides how the read ends when it is the only source of the product.
TEST_F(BrowserReadingTest, WhatTheBrowserLandsOnEndsTheRead) {
  Choose(BrowserReading::Always);
  server.Route(kDesktop, HttpReply(404, "Not Found", ""));
  server.Route(kPhone, HttpReply(404, "Not Found", ""));
  const std::string offShelf =
      R"({"url":"https://item.jd.com/10048683391525.html","title":"多威跑步鞋 - 京东","replies":[{"url":"https://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness",)"
      R"("body":"{\"data\":{\"skuHeadVO\":{\"skuTitle\":\"多威跑步鞋\"},\"pageConfigVO\":{\"isOver\":true},\"itemOverVO\":{\"itemOverTip\":\"该商品已下柜，欢迎挑选其他商品！\"}}}"}]})";
  struct Case {
    const char* label;
    BrowserPageRead answer;
    ProductReadEnd end;
    std::u16string reason;
    std::string loginAt;
  };
  const std::vector<Case> cases = {
      {"a verification page", Document(std::string(R"({"url":")") + kRisk + R"(","title":"京东验证","html":"<html></html>"})"),
       ProductReadEnd::Wall, WallReason(PageWall::Verification), kRisk},
      {"the login page", Document(std::string(R"({"url":")") + kLogin + R"(","title":"京东-欢迎登录","html":"<html></html>"})"),
       ProductReadEnd::Wall, WallReason(PageWall::Login), kLogin},
      {"a product off the shelf", Document(offShelf), ProductReadEnd::NoProduct, u"该商品已下柜，欢迎挑选其他商品！", ""},
      {"no page within the time", Failed(u"页面在30秒内没有读完"), ProductReadEnd::FetchFailed,
       u"经浏览器读取商品页面失败：页面在30秒内没有读完", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    browser.Answer(c.answer);
    const ProductRead read = ReadProduct(context, FromUtf8(kDesktop));
    EXPECT_EQ(read.end, c.end);
    EXPECT_EQ(ToUtf8(read.reason), ToUtf8(c.reason));
    EXPECT_EQ(ToUtf8(read.loginAddress), c.loginAt);
  }
}

// The browser's document of a product walled to the program lists the product's gallery, its
// other colours, its description (from the document, with no request of its own) and its video,
// and the download saves them; a colour's album is read through the browser again. The video plays
// from the address the page named: no play-address interface is asked.
TEST_F(BrowserReadingTest, TheDocumentListsItsAlbumsAndTheDownloadSavesThem) {
  Choose(BrowserReading::Auto);
  // The loopback shop speaks plain http.
  std::string document = Fixture("jd-pages/jd-browser-2026-reconstructed.json");
  for (auto at = document.find("https://"); at != std::string::npos; at = document.find("https://", at)) document.erase(at + 4, 1);
  browser.Answer(Document(document));
  for (const char* sku : {"10048683391525", "10048683391530", "10048683391540"}) {
    server.Route(std::string("http://item.jd.com/") + sku + ".html", Redirect(302, kLogin));
    server.Route(std::string("http://item.m.jd.com/product/") + sku + ".html", HttpReply(404, "Not Found", ""));
  }
  const std::string jpeg = Fixture("shop/picture1.jpg");
  const std::vector<std::string> gallery = {
      "http://img10.360buyimg.com/sku/jfs/t1/201001/1/a001.jpg",
      "http://img10.360buyimg.com/sku/jfs/t1/201002/2/a002.jpg",
      "http://img10.360buyimg.com/sku/jfs/t1/201003/3/a003.png",
  };
  for (const std::string& picture : gallery) server.Route(picture, HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"));
  const std::vector<std::string> description = {
      "http://img30.360buyimg.com/sku/jfs/t1/301001/1/d001.jpg",
      "http://img30.360buyimg.com/imgzone/jfs/t1/301002/2/d002.jpg",
  };
  for (const std::string& picture : description) server.Route(picture, HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"));
  const std::string video("\x00\x00\x00\x20" "ftypisom\x00\x00\x02\x00" "isomiso2avc1mp41" "\x00\x00\x00\x08" "free", 40);
  server.Route("http://jvod.300hu.com/vod/product/main01.mp4", HttpReply(200, "OK", video, "Content-Type: video/mp4\r\n"));

  const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(kDesktop));
  ASSERT_TRUE(retrieved.downloadNow);
  std::vector<std::string> names;
  for (std::int32_t i = 0; i < AlbumCount(context.state.albumList); ++i) names.push_back(ToUtf8(AlbumAt(context.state.albumList, i).name));
  const std::string title = "多威跑步鞋 男款 竞速训练鞋 2026新款";
  EXPECT_EQ(names, (std::vector<std::string>{title, "【荧光绿】" + title, "【深蓝】" + title, "【详情】" + title}));
  EXPECT_EQ(ToUtf8(AlbumAt(context.state.albumList, 0).mainVideoId), "http://jvod.300hu.com/vod/product/main01.mp4");
  EXPECT_EQ(ToUtf8(AlbumAt(context.state.albumList, 1).pageUrl), "http://item.jd.com/10048683391530.html");
  Asked();

  RunDownloadJob(context, {save.Folder(), retrieved.albums});
  const std::vector<std::string> asked = Asked();
  // The description's pictures and the video's address came from the document: neither a
  // description document nor a play address was asked for.
  for (const std::string& address : asked) {
    EXPECT_EQ(address.find("desc"), std::string::npos) << address;
    EXPECT_EQ(address.find("getPlayUrl"), std::string::npos) << address;
    EXPECT_EQ(address.find("video_v3"), std::string::npos) << address;
  }
  EXPECT_EQ(ReadFile(save.Path() / "京东" / title / "主图视频.mp4"), video);
  // Each colour's page went to the browser again, after the program met its wall (read ahead, two
  // at a time, so in either order).
  std::vector<std::string> browserRead = browser.Asked();
  std::sort(browserRead.begin(), browserRead.end());
  EXPECT_EQ(browserRead, (std::vector<std::string>{kDesktop, "http://item.jd.com/10048683391530.html",
                                                   "http://item.jd.com/10048683391540.html"}));
  for (const std::string& album : {title, "【荧光绿】" + title, "【深蓝】" + title}) {
    SCOPED_TRACE(album);
    const fs::path folder = save.Path() / "京东" / album;
    for (std::size_t i = 1; i <= gallery.size(); ++i) EXPECT_EQ(ReadFile(folder / ("主图_" + std::to_string(i) + ".jpg")), jpeg) << i;
    EXPECT_FALSE(fs::exists(folder / "主图_4.jpg"));
  }
  const fs::path details = save.Path() / "京东" / ("【详情】" + title);
  for (std::size_t i = 1; i <= description.size(); ++i) EXPECT_EQ(ReadFile(details / ("详情图_" + std::to_string(i) + ".jpg")), jpeg) << i;
}

}  // namespace
}  // namespace velkado
