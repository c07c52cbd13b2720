// The desktop page and, when it gives no product, the phone page, each under its real address
// through the loopback server as the proxy: which source gives the album, that the download lists
// the gallery from it, and what a read says when JD puts a wall in front of both.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "analysis/page_read_failure.h"
#include "analysis/retrieval.h"
#include "core/album_list.h"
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
#include "text/program_key.h"
#include "text/protected_texts.h"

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
constexpr char kFrequent[] = "http://pc-frequent-pro.pf.jd.com/?reason=403";
constexpr char kBlocked[] = "http://bizsafe-intercept.jd.com/?returnurl=http%3A%2F%2Fitem.m.jd.com%2Fproduct%2F10048683391525.html";
constexpr char kAlbum[] = "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41";

// The phone page's gallery, each a bare "jfs/" path, as the unwatermarked original on the gallery host.
const std::vector<std::string> kPhonePictures = {
    "http://img14.360buyimg.com/sku/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
    "http://img14.360buyimg.com/sku/jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg",
    "http://img14.360buyimg.com/sku/jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg",
    "http://img14.360buyimg.com/sku/jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg",
    "http://img14.360buyimg.com/sku/jfs/t1/99318/17/29244/79150/6281fc6cE364fb0b2/bcb138af97ba62b5.jpg",
};

std::string Fixture(const std::string& name) { return ReadFile(fs::path(VELKADO_FIXTURES_DIR) / name); }

ScriptedReply Page(const std::string& bytes) {
  return HttpReply(200, "OK", bytes, "Content-Type: text/html; charset=utf-8\r\n");
}

class PageSourcesTest : public ::testing::Test {
 protected:
  PageSourcesTest() {
    context.AttachWindow(window);
    context.state.ready = true;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
    // One picture at a time, so the requests come in gallery order. The product's own gallery
    // alone, as before its colours, description and video were fetched (they have tests of their
    // own): these runs show that it is still fetched exactly as it was.
    context.state.settings.Change([](Settings& s) {
      s.downloadLimits[SITE_JD].threadCount = 1;
      s.namingRules[SITE_JD].saveFlags |= FLAG_NO_COLOUR_ALBUMS | FLAG_NO_DESCRIPTION | FLAG_NO_MAIN_VIDEO;
    });
  }
  ~PageSourcesTest() override { EXPECT_TRUE(context.liveWorkers.WaitNone(30s)); }

  // Retrieves `address` and downloads what it listed; the addresses the server was asked for.
  std::vector<std::string> RetrieveAndDownload(const std::string& address) {
    server.ResetCounters();
    ClearAlbums(context.state.albumList);
    const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(address));
    if (retrieved.downloadNow) RunDownloadJob(context, {save.Folder(), retrieved.albums});
    EXPECT_TRUE(server.WaitUntilIdle());
    std::vector<std::string> asked;
    for (const ReceivedRequest& request : server.Requests()) asked.push_back(request.target);
    return asked;
  }

  void RoutePictures(const std::vector<std::string>& pictures) {
    for (const std::string& picture : pictures) server.Route(picture, HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"));
  }

  // The album's folder holds exactly `count` gallery pictures, each the served one.
  void ExpectFiles(const std::string& album, std::size_t count) {
    const fs::path folder = save.Path() / "京东" / album;
    for (std::size_t i = 1; i <= count; ++i) {
      EXPECT_EQ(ReadFile(folder / ("主图_" + std::to_string(i) + ".jpg")), jpeg) << i;
    }
    EXPECT_FALSE(fs::exists(folder / ("主图_" + std::to_string(count + 1) + ".jpg")));
  }

  const std::string jpeg = Fixture("shop/picture1.jpg");
  TempFolder program;
  TempFolder save;
  LoopbackServer server;
  LoopbackProxy proxy{server};
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
};

// The desktop page of 2026 without a login: a home-page shell or a login redirect. The phone page
// gives the album, and its gallery is what is downloaded.
TEST_F(PageSourcesTest, AShellOrALoginRedirectIsPassedByThePhonePage) {
  server.Route(kPhone, Page(Fixture("jd-pages/jd-phone-2026-reconstructed.html")));
  server.Route(kLogin, Page("<html><title>京东-欢迎登录</title></html>"));
  RoutePictures(kPhonePictures);
  struct Case {
    const char* label;
    ScriptedReply desktop;
    std::vector<std::string> before;  // asked before the phone page
  };
  const std::vector<Case> cases = {
      {"home-page shell", Page(Fixture("jd_home_shell.html")), {kDesktop}},
      {"302 to the login", Redirect(302, kLogin), {kDesktop, kLogin}},
      {"404", HttpReply(404, "Not Found", "<html><h1>404</h1></html>"), {kDesktop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.Route(kDesktop, c.desktop);
    const std::vector<std::string> asked = RetrieveAndDownload(kDesktop);

    std::vector<std::string> expected = c.before;
    expected.push_back(kPhone);
    expected.insert(expected.end(), kPhonePictures.begin(), kPhonePictures.end());
    EXPECT_EQ(asked, expected);
    ASSERT_EQ(AlbumCount(context.state.albumList), 1);
    const AlbumRecord& album = AlbumAt(context.state.albumList, 0);
    EXPECT_EQ(ToUtf8(album.name), kAlbum);
    EXPECT_EQ(ToUtf8(album.pageUrl), kDesktop);  // the address typed, as the history keeps it
    EXPECT_EQ(ToUtf8(album.coverUrl),
              "http://img14.360buyimg.com/n5/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg");
    EXPECT_EQ(album.gallerySource, GallerySource::PhonePage);
    EXPECT_EQ(context.state.keptPages.Count(), 0u);  // handed to the download, which listed it
    EXPECT_EQ(window.CountOf("ShowReadFailure"), 0u);
    EXPECT_EQ(window.CountOf("OfferLogin"), 0u);
    ExpectFiles(kAlbum, kPhonePictures.size());
    fs::remove_all(save.Path() / "京东");
  }
}

TEST_F(PageSourcesTest, APhonePageWithTrailingCommasAndEscapes) {
  constexpr char kDesktopAddress[] = "http://item.jd.com/100012345678.html";
  server.Route(kDesktopAddress, Page(Fixture("jd_home_shell.html")));
  server.Route("http://item.m.jd.com/product/100012345678.html", Page(Fixture("phone_trailing_commas.html")));
  const std::vector<std::string> pictures = {
      "http://img14.360buyimg.com/sku/jfs/t1/1001/2/3/4/aaaa/0001.jpg",
      "http://img12.360buyimg.com/sku/jfs/t1/1002/2/3/4/bbbb/0002.jpg",  // a whole address keeps its host
      "http://img14.360buyimg.com/sku/jfs/t1/1003/2/3/4/cccc/0003.jpg",
  };
  RoutePictures(pictures);
  const std::vector<std::string> asked = RetrieveAndDownload(kDesktopAddress);

  EXPECT_EQ(std::vector<std::string>(asked.begin() + 2, asked.end()), pictures);
  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  // The name as _itemInfo spells it, cleaned for a folder name as every album's is.
  const std::string album = ToUtf8(AlbumAt(context.state.albumList, 0).name);
  EXPECT_EQ(album, "华为 Mate 60 Pro+ {});} 手机");
  ExpectFiles(album, pictures.size());
}

// A 2018 desktop page whose strip is gone still names its gallery in pageConfig's imageList; the
// phone page is not needed then.
TEST_F(PageSourcesTest, ADesktopPageWithoutItsStripIsReadThroughImageList) {
  constexpr char kAddress[] = "http://item.jd.com/3888216.html";
  std::string page = Fixture("jd-pages/jd-2018-product.html");
  const std::string strip = "class=\"spec-items\"";
  ASSERT_NE(page.find(strip), std::string::npos);
  page.replace(page.find(strip), strip.size(), "class=\"spec-gone\"");
  server.Route(kAddress, HttpReply(200, "OK", page, "Content-Type: text/html\r\n"));
  const std::vector<std::string> pictures = {
      "http://img14.360buyimg.com/sku/jfs/t3637/275/652996370/280419/2a134044/58105e15N75fb0595.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3697/87/647818434/172938/25a798fe/58105e19N58917f62.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3364/209/682238813/177412/e0a59882/58105e1cNfab816f2.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3346/108/621106249/149901/27cda576/58105e1fN440cf37a.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3568/33/645616471/141345/6613a544/58105e22Ncf939ce4.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3451/292/636496916/239681/37f48c17/58105e34Naab1186c.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3427/233/660473690/178101/ac72933d/58105e38N5fee2bf5.jpg",
      "http://img14.360buyimg.com/sku/jfs/t3766/68/687577971/180767/1d7762f3/58105e3bN2c1c857e.jpg",
  };
  RoutePictures(pictures);
  const std::vector<std::string> asked = RetrieveAndDownload(kAddress);

  std::vector<std::string> expected = {kAddress};
  expected.insert(expected.end(), pictures.begin(), pictures.end());
  EXPECT_EQ(asked, expected);
  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).gallerySource, GallerySource::DesktopImageList);
  ExpectFiles("【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待", pictures.size());
}

// Neither source gives a product: the reason names the wall, the desktop page's first; a wall a
// person can pass is offered to the window at its own address.
TEST_F(PageSourcesTest, WallsInFrontOfBothSourcesAreNamed) {
  // A "too frequent" wall is waited out and read again before it is named: briefly here.
  context.state.wallWaitMs = 20;
  const std::string verification = Fixture("jd_wall_verification.html");
  server.Route(kLogin, Page("<html><title>京东-欢迎登录</title></html>"));
  server.Route(kRisk, Page(verification));
  server.Route(kFrequent, Page("<html><body>403</body></html>"));
  server.Route(kBlocked, Page("<html><body>blocked</body></html>"));
  struct Case {
    const char* label;
    ScriptedReply desktop, phone;
    std::u16string reason;
    std::string offeredAt;  // empty: no offer
    bool noTitleMessage = false;
  };
  const std::vector<Case> cases = {
      {"verification on both", Redirect(302, kRisk), Page(verification), u"读取商品页面失败：京东要求先完成安全验证",
       kRisk},
      {"the verification page's words at the product's own address", Page(verification), HttpReply(404, "Not Found", ""),
       u"读取商品页面失败：京东要求先完成安全验证", kDesktop},
      {"login, then too frequent", Redirect(302, kLogin), Redirect(302, kFrequent), kLoginNeededStatus, kLogin},
      {"too frequent, then blocked", Redirect(302, kFrequent), Redirect(302, kBlocked),
       u"读取商品页面失败：京东认为访问过于频繁，请稍后再试", ""},
      {"a shell, then blocked", Page(Fixture("jd_home_shell.html")), Redirect(302, kBlocked),
       u"读取商品页面失败：京东拦截了这次访问", ""},
      {"a shell, then no phone page", Page(Fixture("jd_home_shell.html")), HttpReply(404, "Not Found", ""), u"", "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.Route(kDesktop, c.desktop);
    server.Route(kPhone, c.phone);
    const std::size_t offersBefore = window.CountOf("OfferLogin");
    const std::size_t messagesBefore = window.CountOf("ShowMessage");
    const std::size_t reasonsBefore = window.CountOf("ShowReadFailure");
    RetrieveAndDownload(kDesktop);

    EXPECT_EQ(AlbumCount(context.state.albumList), 0);
    const std::vector<std::u16string> reasons = window.TextsOf("ShowReadFailure");
    if (c.reason.empty()) {
      EXPECT_EQ(reasons.size(), reasonsBefore);
    } else {
      ASSERT_EQ(reasons.size(), reasonsBefore + 1);
      EXPECT_EQ(ToUtf8(reasons.back()), ToUtf8(c.reason));
    }
    const std::vector<std::u16string> offers = window.TextsOf("OfferLogin");
    if (c.offeredAt.empty()) {
      EXPECT_EQ(offers.size(), offersBefore);
    } else {
      ASSERT_EQ(offers.size(), offersBefore + 1);
      EXPECT_EQ(ToUtf8(offers.back()), c.offeredAt);
    }
    const std::vector<std::u16string> messages = window.TextsOf("ShowMessage");
    EXPECT_EQ(std::vector<std::u16string>(messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore), messages.end()),
              c.noTitleMessage ? std::vector<std::u16string>{RevealProgramText(MSG_NO_TITLE)}
                               : std::vector<std::u16string>{});
    EXPECT_EQ(context.state.keptPages.Count(), 0u);
  }
}

}  // namespace
}  // namespace velkado
