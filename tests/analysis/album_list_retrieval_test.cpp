// The retrieval thread's body, run directly on the test's thread against pages served over
// loopback HTTP, with the recording window and a settings file in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/album_list_retrieval.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings_history.h"
#include "core/settings_store.h"
#include "core/site_index.h"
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
    u"请输入完整的京东商品网址，网址须以 http:// 开头，例如：http://item.jd.com/100012345678.html";
constexpr char16_t kNotProductPage[] =
    u"这不是京东商品页面的网址。请在浏览器中打开商品详情页，复制形如 http://item.jd.com/100012345678.html "
    u"的网址后重试。";
constexpr char16_t kNoTitle[] =
    u"已读取该网页，但未能从中找到商品名称，无法获取相册。请确认这是京东商品详情页的网址，或稍后再试。";
constexpr char16_t kProductName[] = u"海尔（Haier）BCD-470WDPG 十字对开门冰箱 470升";
constexpr char16_t kPreviousPage[] = u"<html>上一个商品的页面</html>";
constexpr char kPagePath[] = "/item.jd.com/100012345678.html";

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
  AlbumListRetrievalTest() : window(&context) {
    context.AttachWindow(window);
    context.state.readyFlag = 1;
    context.state.siteFolder = u"旧的一层";  // left from an earlier retrieval
    context.state.subFolder = u"旧的二层/";
    context.state.lastPageText = kPreviousPage;
    context.state.settings.LoadSettings(folder.Folder());
    context.startDownloadJob = [this] {
      ++jobsStarted;
      return true;
    };
  }

  // As the get-albums button: the list emptied, the running state set, then the thread's body.
  void Retrieve(std::u16string addressBox) {
    window.SetAddressText(std::move(addressBox));
    ClearAlbums(context.state.albumList);
    context.state.retrievalState = kRetrievalRunning;
    EXPECT_EQ(GetListFunc(context), 0);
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
  EXPECT_EQ(context.state.retrievalState, kRetrievalIdle);
  EXPECT_EQ(context.state.siteIndex, SITE_JD);
  EXPECT_EQ(context.state.siteFolder, u"");
  EXPECT_EQ(context.state.subFolder, u"");
  EXPECT_EQ(AlbumCount(context.state.albumList), 0);
  EXPECT_EQ(NewestAddress(), u"");
  EXPECT_EQ(jobsStarted, 0);
  EXPECT_EQ(server.RequestCount(), 0u);
}

std::vector<WindowCall> Refused(const std::u16string& message) {
  std::vector<WindowCall> calls = {Op("AddressText"), Op("BeginRetrievalUi"), Op("ShowMessage", message)};
  Append(calls, EndStepsNone());
  return calls;
}

INSTANTIATE_TEST_SUITE_P(
    AddressBox, RefusedAddressTest,
    ::testing::Values(
        // An empty box never locks the window, so nothing is unlocked and no count is shown.
        RefusedAddress{"Empty", u"", {Op("AddressText"), Op("ShowMessage", kAddressInvalid)}},
        RefusedAddress{"Blank", u" \t\u3000\r\n", {Op("AddressText"), Op("ShowMessage", kAddressInvalid)}},
        RefusedAddress{"WithoutScheme", u"item.jd.com/100012345678.html", Refused(kAddressInvalid)},
        RefusedAddress{"Https", u"https://item.jd.com/100012345678.html", Refused(kAddressInvalid)},
        RefusedAddress{"OtherSite", u"http://detail.tmall.com/item.htm?id=100012345678", Refused(kNotProductPage)}),
    [](const ::testing::TestParamInfo<RefusedAddress>& p) { return std::string(p.param.label); });

TEST_F(AlbumListRetrievalTest, ListedProductGoesToHistoryAndStartsTheDownload) {
  const std::u16string address = ServePage("product_gbk.html");
  Retrieve(u"  " + address + u"\u3000\r\n");

  std::vector<WindowCall> expected = {Op("AddressText"), Op("BeginRetrievalUi"), Row(0)};
  Append(expected, EndStepsOne());
  Append(expected, {Op("AddressText"), Op("AddAddressSuggestion", address), Op("SelectAllAlbums"), Op("StartDownload")});
  EXPECT_EQ(window.Calls(), expected);

  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).name, kProductName);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).pageUrl, address);
  EXPECT_EQ(context.state.siteFolder, u"京东/");
  EXPECT_EQ(context.state.subFolder, u"");
  EXPECT_EQ(context.state.retrievalState, kRetrievalIdle);
  EXPECT_EQ(context.state.downloadState, kDownloadRunning);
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
  context.state.downloadState = kDownloadIdle;  // the first job has ended
  const std::size_t firstCalls = window.Calls().size();
  Retrieve(address);

  const std::vector<WindowCall> all = window.Calls();
  const std::vector<WindowCall> second(all.begin() + static_cast<std::ptrdiff_t>(firstCalls), all.end());
  std::vector<WindowCall> expected = {Op("AddressText"), Op("BeginRetrievalUi"), Row(0)};
  Append(expected, EndStepsOne());
  Append(expected, {Op("AddressText"), Op("SelectAllAlbums"), Op("StartDownload")});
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

  std::vector<WindowCall> expected = {Op("AddressText"), Op("BeginRetrievalUi"), Op("ShowMessage", kNoTitle)};
  Append(expected, EndStepsNone());
  EXPECT_EQ(window.Calls(), expected);
  EXPECT_EQ(context.state.siteFolder, u"");
  EXPECT_EQ(context.state.lastPageText, kPreviousPage);
  EXPECT_EQ(NewestAddress(), u"");
  EXPECT_FALSE(fs::exists(SettingsFile()));
  EXPECT_EQ(jobsStarted, 0);
}

TEST_F(AlbumListRetrievalTest, FailedFetchCountsNothingSilently) {
  ScriptedReply nothing;
  nothing.resetOnClose = true;
  server.Route(kPagePath, nothing);
  Retrieve(PageAddress());

  std::vector<WindowCall> expected = {Op("AddressText"), Op("BeginRetrievalUi")};
  Append(expected, EndStepsNone());
  EXPECT_EQ(window.Calls(), expected);
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(NewestAddress(), u"");
  EXPECT_EQ(jobsStarted, 0);
}

// The album is listed and the address recorded, but the download the user stopped is not started:
// the kept page is still the previous product's, whose pictures would land in this album.
TEST_F(AlbumListRetrievalTest, StopRequestDuringTheFetchListsTheAlbumWithoutDownloading) {
  const std::string page = GbkFixture("product_gbk.html");
  server.RouteHandler(kPagePath, [&](const ReceivedRequest&) {
    context.state.retrievalState = kRetrievalStopRequested;
    return HttpReply(200, "OK", page);
  });
  const std::u16string address = PageAddress();
  Retrieve(address);

  std::vector<WindowCall> expected = {Op("AddressText"), Op("BeginRetrievalUi"), Row(0)};
  Append(expected, EndStepsOne());
  Append(expected, {Op("AddressText"), Op("AddAddressSuggestion", address)});
  EXPECT_EQ(window.Calls(), expected);
  ASSERT_EQ(AlbumCount(context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(context.state.albumList, 0).name, kProductName);
  EXPECT_EQ(context.state.lastPageText, kPreviousPage);
  EXPECT_EQ(context.state.retrievalState, kRetrievalIdle);
  EXPECT_EQ(context.state.downloadState, kDownloadIdle);
  EXPECT_EQ(jobsStarted, 0);
}

}  // namespace
}  // namespace velkado
