// The product page reader against pages served over loopback HTTP, with the recording window.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "analysis/product_page_reader.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/gzip_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {
namespace {

using namespace test;

// The wordings the stored messages must reveal.
constexpr char16_t kNoTitleWording[] =
    u"已读取该网页，但未能从中找到商品名称，无法获取相册。请确认这是京东商品详情页的网址，或稍后再试。";
constexpr char16_t kAddressInvalidWording[] =
    u"请输入完整的京东商品网址，网址须以 http:// 或 https:// 开头，例如：https://item.jd.com/100012345678.html";
constexpr char16_t kNotProductPageWording[] =
    u"这不是京东商品页面的网址。请在浏览器中打开商品详情页，复制形如 https://item.jd.com/100012345678.html "
    u"的网址后重试。";

constexpr char kPagePath[] = "/item.jd.com/100012345678.html";

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(VELKADO_FIXTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Gbk(const std::string& utf8) { return ToCodePage(FromUtf8(utf8), CP_GBK); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) text.replace(p, from.size(), to);
  return text;
}

WindowCall Row(long long index) { return {"AddAlbumRow", {}, {index}}; }
WindowCall Message(std::u16string text) { return {"ShowMessage", {std::move(text)}, {}}; }

// The page kept for album `index`, taken; empty when none is kept.
std::u16string KeptText(RunContext& context, std::int32_t index) {
  const std::optional<KeptPage> page = context.state.keptPages.Take(index);
  return page ? page->text : std::u16string();
}

// One retrieval's run state, as the retrieval thread finds it when it calls the reader.
struct ReaderRun {
  explicit ReaderRun(HttpClient& client) : context(&client) {
    context.AttachWindow(window);
    context.state.ready = true;
    context.state.retrievalState = RetrievalState::Running;
  }
  RunContext context;
  RecordingWindow window;
};

class ProductPageReaderTest : public ::testing::Test {
protected:
  std::u16string Serve(ScriptedReply reply) {
    server.Route(kPagePath, std::move(reply));
    return FromUtf8(server.Url(kPagePath));
  }

  CookieStore cookies{""};
  HttpClient client{cookies};
  LoopbackServer server;
};

TEST(PageMessages, RevealTheirWordings) {
  EXPECT_EQ(RevealProgramText(MSG_NO_TITLE), kNoTitleWording);
  EXPECT_EQ(RevealProgramText(MSG_ADDRESS_INVALID), kAddressInvalidWording);
  EXPECT_EQ(RevealProgramText(MSG_NOT_PRODUCT_PAGE), kNotProductPageWording);
}

TEST_F(ProductPageReaderTest, ListsTheProductOfEachPageForm) {
  const std::string gbkPage = Fixture("product_gbk.html");
  const std::string entitiesPage = Fixture("product_entities.html");
  const std::string badCharsPage = Fixture("product_bad_chars.html");
  struct Case {
    const char* label;
    ScriptedReply reply;
    std::u16string name;      // the album's name as listed
    std::string keptPageUtf8;  // the whole page as it must be kept, entities decoded
  };
  const std::vector<Case> cases = {
      // The logo's heading comes before the product box and must not be taken.
      {"GBK page", HttpReply(200, "OK", Gbk(gbkPage), "Content-Type: text/html\r\n"),
       u"海尔（Haier）BCD-470WDPG 十字对开门冰箱 470升", gbkPage},
      {"gzipped GBK page",
       HttpReply(200, "OK", GzipBytes(Gbk(gbkPage)), "Content-Type: text/html; charset=gbk\r\nContent-Encoding: gzip\r\n"),
       u"海尔（Haier）BCD-470WDPG 十字对开门冰箱 470升", gbkPage},
      {"UTF-8 page", HttpReply(200, "OK", Fixture("product_utf8.html"), "Content-Type: text/html; charset=utf-8\r\n"),
       u"小米 Redmi K70 至尊版 12GB+256GB 晴雪白", Fixture("product_utf8.html")},
      // Without the box the first heading of the page names the product.
      {"page without product box", HttpReply(200, "OK", Gbk(Fixture("product_no_box.html"))),
       u"罗技（Logitech）MX Master 3S 无线鼠标", Fixture("product_no_box.html")},
      {"title with entities", HttpReply(200, "OK", Gbk(entitiesPage)), u"Tom & Jerry 猫和老鼠 经典 典藏版 DVD '全集'…",
       Replaced(Replaced(Replaced(Replaced(Replaced(entitiesPage, "&amp;", "&"), "&quot;", "\""), "&nbsp;", " "),
                         "&#39;", "'"),
                "&hellip;", "…")},
      {"title with characters no folder name may hold", HttpReply(200, "OK", Gbk(badCharsPage)),
       u"美的Midea 空调 1.5匹变频 新一级能效 挂机  KFR-35GWN8",
       Replaced(Replaced(badCharsPage, "&lt;", "<"), "&gt;", ">")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReaderRun run(client);
    const std::u16string address = Serve(c.reply);
    const ProductPageOutcome outcome = ReadProductPage(run.context, address);

    EXPECT_EQ(run.window.Calls(), std::vector<WindowCall>{Row(0)});
    ASSERT_EQ(AlbumCount(run.context.state.albumList), 1);
    const AlbumRecord& album = AlbumAt(run.context.state.albumList, 0);
    EXPECT_EQ(ToUtf8(album.name), ToUtf8(c.name));
    EXPECT_EQ(album.pageUrl, address);
    EXPECT_EQ(album.coverUrl, u"");
    EXPECT_EQ(album.pictureCount, -1);
    EXPECT_EQ(album.accessFlags, 0u);
    EXPECT_EQ(album.reviewValue, 0);
    EXPECT_EQ(album.spareValue, 0);
    EXPECT_EQ(outcome.albums, 1);
    EXPECT_EQ(outcome.readFailure, u"");
    // The whole page is kept, not the part after the product box.
    EXPECT_EQ(ToUtf8(KeptText(run.context, 0)), c.keptPageUtf8);

    ASSERT_TRUE(server.WaitUntilIdle());
    const std::vector<ReceivedRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "GET");
    EXPECT_EQ(requests.back().target, kPagePath);
    EXPECT_EQ(requests.back().Header("Accept-Encoding"), "gzip, deflate");
  }
}

TEST_F(ProductPageReaderTest, PageWithoutTitleShowsTheMessageAndListsNothing) {
  struct Case {
    const char* label;
    std::string page;
  };
  const std::vector<Case> cases = {
      {"heading without end", Gbk(Fixture("product_unclosed_h1.html"))},
      {"empty heading", "<div id=\"product-intro\"><h1></h1></div>"},
      {"no heading at all", Gbk("<html><body><div id=\"product-intro\"><p>该商品已下柜</p></div></body></html>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReaderRun run(client);
    const ProductPageOutcome outcome = ReadProductPage(run.context, Serve(HttpReply(200, "OK", c.page)));

    EXPECT_EQ(run.window.Calls(), std::vector<WindowCall>{Message(kNoTitleWording)});
    EXPECT_EQ(AlbumCount(run.context.state.albumList), 0);
    EXPECT_EQ(outcome.albums, 0);
    EXPECT_EQ(outcome.readFailure, u"");  // the message box said it
    EXPECT_EQ(run.context.state.keptPages.Count(), 0u);
  }
}

// No message box: the retrieval puts the reason on the status line.
TEST_F(ProductPageReaderTest, FailedFetchShowsNoMessageButKeepsItsReason) {
  ScriptedReply nothing;  // the connection is reset before a byte of reply
  nothing.resetOnClose = true;
  ReaderRun run(client);
  const ProductPageOutcome outcome = ReadProductPage(run.context, Serve(nothing));

  EXPECT_TRUE(run.window.Calls().empty());
  EXPECT_EQ(ToUtf8(outcome.readFailure), "读取商品页面失败：与 127.0.0.1 的连接被中断");
  EXPECT_EQ(outcome.albums, 0);
  EXPECT_EQ(AlbumCount(run.context.state.albumList), 0);
  EXPECT_EQ(run.context.state.keptPages.Count(), 0u);
  EXPECT_EQ(server.RequestCount(), 1u);
}

// The album keeps its own page, so a download asked for later lists this product's pictures.
TEST_F(ProductPageReaderTest, StopRequestDuringTheFetchListsTheAlbumWithItsOwnPage) {
  ReaderRun run(client);
  const std::string page = Gbk(Fixture("product_gbk.html"));
  server.RouteHandler(kPagePath, [&](const ReceivedRequest&) {
    run.context.state.retrievalState = RetrievalState::StopRequested;  // the button pressed again
    return HttpReply(200, "OK", page);
  });
  ReadProductPage(run.context, FromUtf8(server.Url(kPagePath)));

  EXPECT_EQ(run.window.Calls(), std::vector<WindowCall>{Row(0)});
  ASSERT_EQ(AlbumCount(run.context.state.albumList), 1);
  EXPECT_EQ(AlbumAt(run.context.state.albumList, 0).name, u"海尔（Haier）BCD-470WDPG 十字对开门冰箱 470升");
  EXPECT_NE(KeptText(run.context, 0).find(u"十字对开门冰箱"), std::u16string::npos);
}

TEST_F(ProductPageReaderTest, RowShownIsTheNewAlbumsAndNothingIsListedBeforeStartUpEnds) {
  const std::u16string address = Serve(HttpReply(200, "OK", Gbk(Fixture("product_no_box.html"))));

  ReaderRun listed(client);
  AlbumRecord earlier;
  earlier.name = u"已列出的商品";
  AddAlbum(listed.context.state.albumList, earlier);
  ReadProductPage(listed.context, address);
  EXPECT_EQ(listed.window.Calls(), std::vector<WindowCall>{Row(1)});
  ASSERT_EQ(AlbumCount(listed.context.state.albumList), 2);
  EXPECT_EQ(AlbumAt(listed.context.state.albumList, 1).name, u"罗技（Logitech）MX Master 3S 无线鼠标");

  // Before start-up has ended the page is still read, but no album is listed and no page kept.
  ReaderRun early(client);
  early.context.state.ready = false;
  const ProductPageOutcome outcome = ReadProductPage(early.context, address);
  EXPECT_TRUE(early.window.Calls().empty());
  EXPECT_EQ(AlbumCount(early.context.state.albumList), 0);
  EXPECT_EQ(outcome.albums, 0);
  EXPECT_EQ(outcome.readFailure, u"");  // the page was read
  EXPECT_EQ(early.context.state.keptPages.Count(), 0u);
  EXPECT_EQ(ToUtf8(KeptText(listed.context, 1)), Fixture("product_no_box.html"));
}

// Pages since 2017 name the product in "sku-name" and show protocol-relative gallery pictures; the
// cover is the first of them, with the scheme of the address the page finally came from.
TEST_F(ProductPageReaderTest, LaterPageFormGivesNameCoverAndKeepsThePagesAddress) {
  const std::string page =
      "<html><head><title>小米 K70【图片 价格 品牌 报价】-京东</title></head><body>"
      "<div class=\"product-intro clearfix\"><div id=\"spec-list\" class=\"spec-items\"><ul class=\"lh\">"
      "<li><img src='/misc/blank.gif'></li>"
      "<li class='img-hover'><img alt='小米' src='//img10.360buyimg.com/n5/s54x54_jfs/t1/a.jpg'></li>"
      "<li><img alt='小米' src='//img10.360buyimg.com/n5/s54x54_jfs/t1/b.jpg'></li></ul></div>"
      "<div class=\"sku-name\">\n  <img src='//img30.360buyimg.com/jdwl.png' alt='京东物流'>\n  小米 Redmi K70 &amp; "
      "至尊版\n</div>"
      "</div></body></html>";
  server.Route("/item.jd.com/old.html", Redirect(301, "/item.jd.com/100012345678.html"));
  const std::u16string finalAddress = Serve(HttpReply(200, "OK", page, "Content-Type: text/html; charset=utf-8\r\n"));
  const std::u16string address = FromUtf8(server.Url("/item.jd.com/old.html"));
  ReaderRun run(client);
  const ProductPageOutcome outcome = ReadProductPage(run.context, address);

  EXPECT_EQ(run.window.Calls(), std::vector<WindowCall>{Row(0)});
  ASSERT_EQ(AlbumCount(run.context.state.albumList), 1);
  const AlbumRecord& album = AlbumAt(run.context.state.albumList, 0);
  EXPECT_EQ(ToUtf8(album.name), "小米 Redmi K70 & 至尊版");
  EXPECT_EQ(album.pageUrl, address);  // what the user asked for
  EXPECT_EQ(ToUtf8(album.coverUrl), "http://img10.360buyimg.com/n5/s54x54_jfs/t1/a.jpg");
  const std::optional<KeptPage> kept = run.context.state.keptPages.Take(0);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->url, finalAddress);  // where the page really came from
  EXPECT_EQ(outcome.readFailure, u"");
}

// A reply that is not a page is no product, whatever it holds; the reason is kept for the status
// line and no message box is shown.
TEST_F(ProductPageReaderTest, RepliesThatAreNoPageListNothingAndKeepTheirReason) {
  const std::string titled = Gbk(Fixture("product_gbk.html"));
  struct Case {
    const char* label;
    ScriptedReply reply;
    std::u16string reason;
  };
  const std::vector<Case> cases = {
      {"error page without a title", HttpReply(404, "Not Found", "<html><body>not here</body></html>"),
       u"读取商品页面失败：服务器回答 HTTP 404 Not Found"},
      {"error page with a heading in a product box", HttpReply(404, "Not Found", titled),
       u"读取商品页面失败：服务器回答 HTTP 404 Not Found"},
      {"server error", HttpReply(503, "Service Unavailable", titled),
       u"读取商品页面失败：服务器回答 HTTP 503 Service Unavailable"},
      {"announced beyond the page limit", ScriptedReply{{{ReplyHead(200, "OK", "", 9u << 20) + "<html>", 0}}},
       u"读取商品页面失败：页面超过 8 MB，不是商品页面"},
      {"beyond the page limit without a length",
       HttpReply(200, "OK", titled + std::string((8u << 20) + 1 - titled.size(), ' '), "", false),
       u"读取商品页面失败：页面超过 8 MB，不是商品页面"},
      // A few KB on the wire: the limit holds for the text it unpacks to.
      {"unpacks beyond the page limit",
       HttpReply(200, "OK", GzipBytes(titled + std::string((8u << 20) + 1 - titled.size(), ' ')),
                 "Content-Encoding: gzip\r\n"),
       u"读取商品页面失败：页面超过 8 MB，不是商品页面"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReaderRun run(client);
    const ProductPageOutcome outcome = ReadProductPage(run.context, Serve(c.reply));

    EXPECT_EQ(ToUtf8(outcome.readFailure), ToUtf8(c.reason));
    EXPECT_EQ(outcome.albums, 0);
    EXPECT_TRUE(run.window.Calls().empty());
    EXPECT_EQ(AlbumCount(run.context.state.albumList), 0);
    EXPECT_EQ(run.context.state.keptPages.Count(), 0u);
  }
}

// A page of exactly the limit is still read, sent plain or compressed.
TEST_F(ProductPageReaderTest, APageAtTheLimitIsRead) {
  const std::string titled = Gbk(Fixture("product_gbk.html"));
  const std::string page = titled + std::string((8u << 20) - titled.size(), ' ');
  for (const ScriptedReply& reply :
       {HttpReply(200, "OK", page), HttpReply(200, "OK", GzipBytes(page), "Content-Encoding: gzip\r\n")}) {
    ReaderRun run(client);
    const ProductPageOutcome outcome = ReadProductPage(run.context, Serve(reply));
    EXPECT_EQ(AlbumCount(run.context.state.albumList), 1);
    EXPECT_EQ(outcome.albums, 1);
    EXPECT_EQ(outcome.readFailure, u"");
  }
}

}  // namespace
}  // namespace velkado
