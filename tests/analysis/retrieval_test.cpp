// The retrieval thread's body, run directly on the test's thread against pages served over
// loopback HTTP, with the recording window and a settings file in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "analysis/page_read_failure.h"
#include "analysis/retrieval.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings_history.h"
#include "core/settings_store.h"
#include "core/temp_folder.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace test;
namespace fs = std::filesystem;

constexpr char16_t kAddressInvalid[] =
    u"请输入完整的京东商品网址，网址须以 http:// 或 https:// 开头，例如：https://item.jd.com/100012345678.html";
constexpr char16_t kNotProductPage[] =
    u"这不是京东商品页面的网址。请在浏览器中打开商品详情页，复制形如 https://item.jd.com/100012345678.html "
    u"的网址后重试。";
constexpr char16_t kNoTitle[] =
    u"已读取该网页，但未能从中找到商品名称，无法获取相册。请确认这是京东商品详情页的网址，或稍后再试。";
constexpr char16_t kProductName[] = u"海尔（Haier）BCD-470WDPG 十字对开门冰箱 470升";
constexpr char kPagePath[] = "/item.jd.com/100012345678.html";

std::string Gbk(const std::string& utf8) { return ToCodePage(FromUtf8(utf8), CP_GBK); }

std::string GbkFixture(const std::string& name) {
  std::ifstream in(std::string(VELKADO_FIXTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return ToCodePage(FromUtf8(std::string(std::istreambuf_iterator<char>(in), {})), CP_GBK);
}

WindowCall Op(std::string name) { return {std::move(name), {}, {}}; }
WindowCall Op(std::string name, std::u16string text) { return {std::move(name), {std::move(text)}, {}}; }
WindowCall Row(long long index) { return {"AddAlbumRow", {}, {index}}; }

void Append(std::vector<WindowCall>& calls, const std::vector<WindowCall>& more) {
  calls.insert(calls.end(), more.begin(), more.end());
}

// What every retrieval that got past the address box ends with.
std::vector<WindowCall> EndSteps(const std::u16string& caption, const std::u16string& status) {
  return {Op("RefreshGrid"), Op("SetAlbumListCaption", caption), Op("SetStatusLine", status), Op("EndRetrievalUi")};
}
std::vector<WindowCall> EndStepsNone() { return EndSteps(u"相册列表(共0个)", u"获取相册列表完成，共0个"); }
std::vector<WindowCall> EndStepsOne() { return EndSteps(u"相册列表(共1个)", u"获取相册列表完成，共1个"); }

class AlbumListRetrievalTest : public ::testing::Test {
protected:
  AlbumListRetrievalTest() {
    context.AttachWindow(window);
    context.state.ready = true;
    context.state.settings.LoadSettings(folder.Folder());
  }

  // As the get-albums button: the list emptied, then the thread's body with the box's text.
  void Retrieve(const std::u16string& addressBox) {
    ClearAlbums(context.state.albumList);
    const RetrievalResult result = RunRetrieval(context, addressBox);
    EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
    if (result.downloadNow) {
      ++jobsStarted;
      EXPECT_EQ(result.albums, std::vector<std::int32_t>{0});
    } else {
      EXPECT_TRUE(result.albums.empty());
    }
  }

  std::u16string ServePage(const std::string& fixture) {
    server.Route(kPagePath, HttpReply(200, "OK", GbkFixture(fixture), "Content-Type: text/html\r\n"));
    return PageAddress();
  }
  std::u16string PageAddress() const { return FromUtf8(server.Url(kPagePath)); }
  fs::path SettingsFile() const { return folder.Path() / "soft.dat"; }
  std::u16string NewestAddress() const { return context.state.settings.History(kUrlHistoryList)[0]; }

  TempFolder folder;
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  LoopbackServer server;
  int jobsStarted = 0;
};

struct RefusedAddress {
  const char* label;
  std::u16string box;
  std::vector<WindowCall> calls;
};
void PrintTo(const RefusedAddress& c, std::ostream* out) { *out << c.label; }

class RefusedAddressTest : public AlbumListRetrievalTest, public ::testing::WithParamInterface<RefusedAddress> {};

TEST_P(RefusedAddressTest, ShowsTheMessageAndFetchesNothing) {
  Retrieve(GetParam().box);

  EXPECT_EQ(window.Calls(), GetParam().calls);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  EXPECT_EQ(AlbumCount(context.state.albumList), 0);
  EXPECT_EQ(NewestAddress(), u"");
  EXPECT_EQ(jobsStarted, 0);
  EXPECT_EQ(server.RequestCount(), 0u);
}

std::vector<WindowCall> Refused(const std::u16string& message) {
  std::vector<WindowCall> calls = {Op("BeginRetrievalUi"), Op("ShowMessage", message)};
  Append(calls, EndStepsNone());
  return calls;
}

INSTANTIATE_TEST_SUITE_P(
    AddressBox, RefusedAddressTest,
    ::testing::Values(
        // An empty box never locks the window, so nothing is unlocked and no count is shown.
        RefusedAddress{"Empty", u"", {Op("ShowMessage", kAddressInvalid)}},
        RefusedAddress{"Blank", u" \t\u3000\r\n", {Op("ShowMessage", kAddressInvalid)}},
        // Texts that hold no product keep the messages of old.
        RefusedAddress{"WordsWithoutAProduct", u"京东 好物分享 item.jd.com", Refused(kAddressInvalid)},
        RefusedAddress{"ProductHostWithoutAProduct", u"//item.jd.com/", Refused(kAddressInvalid)},
        RefusedAddress{"OtherScheme", u"ftp://item.jd.com/100012345678.html", Refused(kAddressInvalid)},
        RefusedAddress{"OtherSite", u"http://detail.tmall.com/item.htm?id=100012345678", Refused(kNotProductPage)},
        RefusedAddress{"OtherSiteOverHttps", u"https://detail.tmall.com/item.htm?id=100012345678",
                       Refused(kNotProductPage)},
        // The phone site's other pages are not product pages, and are not made into one.
        RefusedAddress{"PhoneSiteOtherPage", u"https://item.m.jd.com/ware/detail.action?wareId=100012345678",
                       Refused(kNotProductPage)}),
    [](const ::testing::TestParamInfo<RefusedAddress>& p) { return std::string(p.param.label); });

TEST_F(AlbumListRetrievalTest, ListedProductGoesToHistoryAndStartsTheDownload) {
  const std::u16string address = ServePage("product_gbk.html");
  Retrieve(u"  " + address + u"\u3000\r\n");

  std::vector<WindowCall> expected = {Op("BeginRetrievalUi"), Row(0)};
  Append(expected, EndStepsOne());
  Append(expected, {Op("AddAddressSuggestion", address), Op("SelectAllAlbums")});
  EXPECT_EQ(window.Calls(), expected);

  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).name, kProductName);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).pageUrl, address);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  EXPECT_EQ(jobsStarted, 1);
  EXPECT_EQ(NewestAddress(), address);

  // The history reached the file.
  SettingsStore reloaded;
  reloaded.LoadSettings(folder.Folder());
  EXPECT_EQ(reloaded.History(kUrlHistoryList)[0], address);
}

TEST_F(AlbumListRetrievalTest, SameAddressTwiceLeavesTheFileAloneAndStillDownloads) {
  const std::u16string address = ServePage("product_gbk.html");
  fs::remove(SettingsFile());
  Retrieve(address);
  ASSERT_TRUE(fs::exists(SettingsFile()));  // the first retrieval saved its history
  EXPECT_EQ(window.CountOf("AddAddressSuggestion"), 1u);

  fs::remove(SettingsFile());
  const std::size_t firstCalls = window.Calls().size();
  Retrieve(address);

  const std::vector<WindowCall> all = window.Calls();
  const std::vector<WindowCall> second(all.begin() + static_cast<std::ptrdiff_t>(firstCalls), all.end());
  std::vector<WindowCall> expected = {Op("BeginRetrievalUi"), Row(0)};
  Append(expected, EndStepsOne());
  Append(expected, {Op("SelectAllAlbums")});
  EXPECT_EQ(second, expected);
  EXPECT_FALSE(fs::exists(SettingsFile()));
  EXPECT_EQ(jobsStarted, 2);
  const auto history = context.state.settings.History(kUrlHistoryList);
  EXPECT_EQ(history[0], address);
  EXPECT_EQ(history[1], u"");
}

TEST_F(AlbumListRetrievalTest, PageWithoutTitleCountsNothingAndRecordsNothing) {
  const std::u16string address = ServePage("product_unclosed_h1.html");
  fs::remove(SettingsFile());
  Retrieve(address);

  std::vector<WindowCall> expected = {Op("BeginRetrievalUi"), Op("ShowMessage", kNoTitle)};
  Append(expected, EndStepsNone());
  EXPECT_EQ(window.Calls(), expected);
  EXPECT_EQ(context.state.keptPages.Count(), 0u);
  EXPECT_EQ(NewestAddress(), u"");
  EXPECT_FALSE(fs::exists(SettingsFile()));
  EXPECT_EQ(jobsStarted, 0);
}

// The count stays where it was; the reason follows it on the status line.
TEST_F(AlbumListRetrievalTest, FailedFetchCountsNothingAndSaysWhy) {
  ScriptedReply nothing;
  nothing.resetOnClose = true;
  server.Route(kPagePath, nothing);
  Retrieve(PageAddress());

  const std::vector<std::u16string> reasons = window.TextsOf("ShowReadFailure");
  ASSERT_EQ(reasons.size(), 1u);
  std::vector<WindowCall> expected = {Op("BeginRetrievalUi")};
  Append(expected, EndStepsNone());
  expected.insert(expected.end() - 1, Op("ShowReadFailure", reasons[0]));
  EXPECT_EQ(window.Calls(), expected);
  EXPECT_EQ(ToUtf8(reasons[0]), "读取商品页面失败：与 127.0.0.1 的连接被中断");
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(NewestAddress(), u"");
  EXPECT_EQ(jobsStarted, 0);
}

// The album is listed with its own page and the address recorded, but the download the user
// stopped is not started.
TEST_F(AlbumListRetrievalTest, StopRequestDuringTheFetchListsTheAlbumWithoutDownloading) {
  const std::string page = GbkFixture("product_gbk.html");
  server.RouteHandler(kPagePath, [&](const ReceivedRequest&) {
    context.state.retrievalState = RetrievalState::StopRequested;
    return HttpReply(200, "OK", page);
  });
  const std::u16string address = PageAddress();
  Retrieve(address);

  std::vector<WindowCall> expected = {Op("BeginRetrievalUi"), Row(0)};
  Append(expected, EndStepsOne());
  Append(expected, {Op("AddAddressSuggestion", address)});
  EXPECT_EQ(window.Calls(), expected);
  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).name, kProductName);
  EXPECT_TRUE(context.state.keptPages.Holds(0));
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
  EXPECT_EQ(jobsStarted, 0);
}

// Addresses from the phone app and from shares are read, listed and recorded at the desktop
// address, with the scheme the user gave.
TEST_F(AlbumListRetrievalTest, PastedFormsAreReadListedAndRecordedAtTheDesktopAddress) {
  const LoopbackProxy proxy(server);
  const std::string page = GbkFixture("product_gbk.html");
  struct Case {
    std::u16string typed;
    std::string desktop;
  };
  const std::vector<Case> cases = {
      {u"http://item.m.jd.com/product/100000000001.html?_fd=jdm", "http://item.jd.com/100000000001.html"},
      {u"http://item.m.jd.com/ware/view.action?sid=x&wareId=100000000002", "http://item.jd.com/100000000002.html"},
      {u"http://item.jd.com/100000000003.html?bbtf=1#crumb-wrap", "http://item.jd.com/100000000003.html"},
      {u"【京东】http://item.m.jd.com/product/100000000004.html?utm_source=iosapp 「海尔冰箱」点击链接直接打开",
       "http://item.jd.com/100000000004.html"},
      {u"http://so.m.jd.com/ware/search.action?skuId=100000000005", "http://item.jd.com/100000000005.html"},
      {u"http://npcitem.jd.hk/100000000006.html?cu=true", "http://npcitem.jd.hk/100000000006.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    server.Route(c.desktop, HttpReply(200, "OK", page, "Content-Type: text/html\r\n"));
    server.ResetCounters();
    const std::size_t callsBefore = window.Calls().size();
    Retrieve(c.typed);

    const std::u16string desktop = FromUtf8(c.desktop);
    ASSERT_TRUE(server.WaitUntilIdle());
    // The page names the product but shows no gallery, so the phone page is asked as well; it is
    // not served here, and the desktop page's album stands. JD International has no phone page
    // of that form.
    const bool phone = c.desktop.find("npcitem") == std::string::npos;
    ASSERT_EQ(server.Requests().size(), phone ? 2u : 1u);
    EXPECT_EQ(server.Requests()[0].target, c.desktop);
    if (phone) {
      EXPECT_EQ(server.Requests()[1].target,
                "http://item.m.jd.com/product/" + c.desktop.substr(c.desktop.rfind('/') + 1));
    }
    ASSERT_EQ(AlbumCount(context.state.albumList), 1);
    EXPECT_EQ(AlbumAt(context.state.albumList, 0).pageUrl, desktop);
    EXPECT_EQ(NewestAddress(), desktop);
    const std::vector<WindowCall> all = window.Calls();
    const std::vector<WindowCall> calls(all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end());
    std::vector<WindowCall> expected = {Op("BeginRetrievalUi"), Row(0)};
    Append(expected, EndStepsOne());
    Append(expected,
           {Op("AddAddressSuggestion", desktop), Op("SelectAllAlbums")});
    EXPECT_EQ(calls, expected);
  }
  EXPECT_EQ(jobsStarted, 6);
}

// A short link is followed once, by its redirect alone: the product is taken from where it leads
// and its desktop page is what is read. One that leads nowhere is refused as any other site.
TEST_F(AlbumListRetrievalTest, AShortLinkIsFollowedOnceToItsProduct) {
  const LoopbackProxy proxy(server);
  server.Route("http://3.cn/1vQ-AbC", Redirect(302, "http://item.m.jd.com/product/100000000007.html?_fd=jdm"));
  server.Route("http://item.m.jd.com/product/100000000007.html?_fd=jdm", HttpReply(500, "Not to be fetched", ""));
  server.Route("http://item.jd.com/100000000007.html",
               HttpReply(200, "OK", GbkFixture("product_gbk.html"), "Content-Type: text/html\r\n"));
  Retrieve(u"【京东】http://3.cn/1vQ-AbC 「海尔冰箱」点击链接直接打开");

  ASSERT_TRUE(server.WaitUntilIdle());
  std::vector<std::string> asked;
  for (const ReceivedRequest& request : server.Requests()) asked.push_back(request.target);
  // The desktop page shows no gallery, so the phone page is asked after it (not the one the link
  // named: that address is never fetched as it stands).
  EXPECT_EQ(asked, (std::vector<std::string>{"http://3.cn/1vQ-AbC", "http://item.jd.com/100000000007.html",
                                             "http://item.m.jd.com/product/100000000007.html"}));
  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).pageUrl, u"http://item.jd.com/100000000007.html");
  EXPECT_EQ(jobsStarted, 1);

  server.Route("http://3.cn/gone", HttpReply(404, "Not Found", "<html>404</html>"));
  server.ResetCounters();
  const std::size_t callsBefore = window.Calls().size();
  Retrieve(u"http://3.cn/gone");
  const std::vector<WindowCall> all = window.Calls();
  EXPECT_EQ(std::vector<WindowCall>(all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end()),
            Refused(kNotProductPage));
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(jobsStarted, 1);
}

// An https address is fetched over TLS: through the proxy that is a tunnel to port 443, which the
// loopback server refuses, so nothing is listed and the reason says so.
TEST_F(AlbumListRetrievalTest, HttpsPhoneFormIsFetchedOverTlsAtTheDesktopAddress) {
  const LoopbackProxy proxy(server);
  Retrieve(u"https://item.m.jd.com/product/100012043978.html");

  ASSERT_TRUE(server.WaitUntilIdle());
  // Then the phone page, the same way.
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0].method, "CONNECT");
  EXPECT_EQ(server.Requests()[0].target, "item.jd.com:443");
  EXPECT_EQ(server.Requests()[1].method, "CONNECT");
  EXPECT_EQ(server.Requests()[1].target, "item.m.jd.com:443");
  EXPECT_EQ(AlbumCount(context.state.albumList), 0);
  EXPECT_EQ(window.CountOf("ShowMessage"), 0u);
  const std::vector<std::u16string> reasons = window.TextsOf("ShowReadFailure");
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_TRUE(reasons[0].starts_with(u"读取商品页面失败：")) << ToUtf8(reasons[0]);
  EXPECT_EQ(window.OpNames().back(), "EndRetrievalUi");
  EXPECT_EQ(window.OpNames().end()[-2], "ShowReadFailure");  // after the count, which it explains
}

using test::ClosedPortUrl;

TEST_F(AlbumListRetrievalTest, AFailedReadSaysWhyAndALoginPageSaysWhereToLogIn) {
  constexpr char kJdPage[] = "http://item.jd.com/100012345678.html";
  const std::string loginPage = Gbk("<html><head><title>京东-欢迎登录</title></head><body>登录</body></html>");
  server.Route("/item.jd.com/gone.html", HttpReply(404, "Not Found", Gbk("<html><body>页面不存在</body></html>")));
  server.Route("http://passport.jd.com/uc/login?ReturnUrl=http%3A%2F%2Fitem.jd.com%2F100012345678.html",
               HttpReply(200, "OK", loginPage));
  struct Case {
    const char* label;
    std::string address;
    bool throughProxy;
    ScriptedReply jdReply;   // for kJdPage through the proxy
    std::optional<WindowCall> during;  // a message box or an offer, if any
    std::u16string reason;
  };
  const std::vector<Case> cases = {
      {"refused connection",
       ClosedPortUrl("/item.jd.com/100012345678.html"),
       false,
       {},
       std::nullopt,
       u"读取商品页面失败：127.0.0.1 拒绝连接"},
      {"error page without a title",
       server.Url("/item.jd.com/gone.html"),
       false,
       {},
       std::nullopt,
       u"读取商品页面失败：服务器回答 HTTP 404 Not Found"},
      // The phone page is not served here either; the login is offered at the address it came from.
      {"login page", kJdPage, true,
       Redirect(302, "http://passport.jd.com/uc/login?ReturnUrl=http%3A%2F%2Fitem.jd.com%2F100012345678.html"),
       Op("OfferLogin", u"http://passport.jd.com/uc/login?ReturnUrl=http%3A%2F%2Fitem.jd.com%2F100012345678.html"),
       kLoginNeededStatus},
      // The login site over https cannot be reached here: where the redirect led is enough.
      {"unreachable login page", kJdPage, true,
       Redirect(302, "https://passport.jd.com/new/login.aspx?ReturnUrl=http%3A%2F%2Fitem.jd.com%2F100012345678.html"),
       Op("OfferLogin", u"https://passport.jd.com/new/login.aspx?ReturnUrl=http%3A%2F%2Fitem.jd.com%2F100012345678.html"),
       kLoginNeededStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::optional<LoopbackProxy> proxy;
    if (c.throughProxy) {
      proxy.emplace(server);
      server.Route(kJdPage, c.jdReply);
    }
    const std::size_t callsBefore = window.Calls().size();
    Retrieve(FromUtf8(c.address));

    const std::vector<std::u16string> reasons = window.TextsOf("ShowReadFailure");
    ASSERT_FALSE(reasons.empty());
    const std::u16string reason = reasons.back();
    EXPECT_EQ(ToUtf8(reason), ToUtf8(c.reason));
    std::vector<WindowCall> expected = {Op("BeginRetrievalUi")};
    if (c.during) expected.push_back(*c.during);
    Append(expected, EndStepsNone());
    expected.insert(expected.end() - 1, Op("ShowReadFailure", reason));
    const std::vector<WindowCall> all = window.Calls();
    EXPECT_EQ(std::vector<WindowCall>(all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end()), expected);
    EXPECT_EQ(context.state.keptPages.Count(), 0u);
    EXPECT_EQ(NewestAddress(), u"");
  }
  EXPECT_EQ(jobsStarted, 0);
}

// A retrieval after a failed read says nothing of the earlier reason.
TEST_F(AlbumListRetrievalTest, AnEarlierReasonIsNotRepeated) {
  Retrieve(FromUtf8(ClosedPortUrl("/item.jd.com/100012345678.html")));
  ASSERT_EQ(window.CountOf("ShowReadFailure"), 1u);
  const std::u16string address = ServePage("product_gbk.html");
  Retrieve(address);
  EXPECT_EQ(window.CountOf("ShowReadFailure"), 1u);
  EXPECT_EQ(window.TextsOf("SetStatusLine").back(), u"获取相册列表完成，共1个");

  Retrieve(FromUtf8(ClosedPortUrl("/item.jd.com/100012345678.html")));
  ASSERT_EQ(window.CountOf("ShowReadFailure"), 2u);
  Retrieve(u"http://detail.tmall.com/item.htm?id=1");  // refused before any read
  EXPECT_EQ(window.CountOf("ShowReadFailure"), 2u);
  EXPECT_EQ(window.TextsOf("SetStatusLine").back(), u"获取相册列表完成，共0个");
}

}  // namespace
}  // namespace velkado
