// The browser read in the real WebEngine, through the loopback server as the proxy: a product page
// that builds itself by script from its data calls, with description pictures that come on scroll.
#include "ui/browser_page_reader.h"

#include <gtest/gtest.h>

#include <QWebEngineProfile>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/browser_document.h"
#include "analysis/loopback_proxy.h"
#include "analysis/product_list_page.h"
#include "net/cookie_store.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "text/code_page.h"
#include "ui/login_browser.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;

constexpr char kHtml[] = "Content-Type: text/html; charset=utf-8\r\n";
constexpr char kJson[] = "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Allow-Origin: *\r\n";

// A page in the manner of the 2026 product page (reconstructed, not saved from JD): nothing of the
// product in its HTML; its script asks the data calls, draws the gallery, and puts the description
// pictures in only as the page is scrolled down to them.
constexpr char kProductPage[] = R"html(<!DOCTYPE html><html><head><title>京东</title></head><body>
<div id="spec-list"></div><div style="height:3000px"></div><div id="J-detail-content"></div>
<script>
fetch('http://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness&body=%7B%7D')
  .then(function (r) { return r.json(); })
  .then(function (d) {
    document.title = d.data.skuHeadVO.skuTitle + ' - 京东';
    d.data.mainImageVO.carouselArea.forEach(function (item) {
      var img = document.createElement('img');
      img.src = item.imageUrl;
      document.getElementById('spec-list').appendChild(img);
    });
  });
var description = [];
var x = new XMLHttpRequest();
x.open('GET', 'http://api.m.jd.com/client.action?functionId=pc_item_getWareGraphic');
x.onload = function () {
  var html = JSON.parse(x.responseText).data.graphicContent;
  var re = /data-lazyload="([^"]+)"/g, m;
  while ((m = re.exec(html))) description.push(m[1]);
};
x.send();
// One more description picture each time the page is scrolled.
window.addEventListener('scroll', function () {
  var shown = document.querySelectorAll('#J-detail-content img').length;
  if (shown < description.length) {
    var img = document.createElement('img');
    img.setAttribute('data-lazyload', description[shown]);
    document.getElementById('J-detail-content').appendChild(img);
  }
});
</script></body></html>)html";

constexpr char kWareBusiness[] = R"json({"code":"0","data":{"skuHeadVO":{"skuTitle":"滚动商品"},
"mainImageVO":{"carouselArea":[{"imageUrl":"//img10.360buyimg.com/n1/s720x720_jfs/t1/1/g1.jpg.avif"},
{"imageUrl":"//img10.360buyimg.com/n1/s720x720_jfs/t1/2/g2.jpg!q70.dpg.webp"}]},
"colorSizeVO":{"colorSizeList":[{"title":"颜色","buttons":[{"text":"红","skuId":100},{"text":"蓝","skuId":101}]}]}}})json";

constexpr char kWareGraphic[] = R"json({"code":0,"data":{"graphicContent":"<p><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg\"><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg\"><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d3.jpg\"></p>"}})json";

class BrowserPageReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folderName[] = "/tmp/velkado-browser-read-XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    folder = folderName;
    cookies = std::make_unique<CookieStore>((folder / "cookies.txt").string());
    browser = std::make_unique<LoginBrowser>(*cookies, QString::fromStdString((folder / "profile").string()));
  }
  void TearDown() override {
    reader.reset();
    browser.reset();
    std::error_code ignored;  // the browser's helpers may still be dropping their own files
    fs::remove_all(folder, ignored);
  }
  BrowserPageReader& Reader() {
    if (!reader) reader = std::make_unique<BrowserPageReader>(browser->Profile());
    return *reader;
  }

  LoopbackServer server;
  fs::path folder;
  std::unique_ptr<CookieStore> cookies;
  std::unique_ptr<LoginBrowser> browser;
  std::unique_ptr<BrowserPageReader> reader;
};

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> bytes;
  for (const std::u16string& text : texts) bytes.push_back(ToUtf8(text));
  return bytes;
}

TEST_F(BrowserPageReaderTest, KeepsTheDataCallsAndScrollsUntilTheDescriptionHasCome) {
  const LoopbackProxy proxy(server);
  server.Route("http://item.jd.com/100.html", HttpReply(200, "OK", kProductPage, kHtml));
  server.Route("http://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness&body=%7B%7D",
               HttpReply(200, "OK", kWareBusiness, kJson));
  server.Route("http://api.m.jd.com/client.action?functionId=pc_item_getWareGraphic", HttpReply(200, "OK", kWareGraphic, kJson));

  const BrowserRead read = Reader().ReadAndWait(QUrl(QStringLiteral("http://item.jd.com/100.html")));
  ASSERT_EQ(read.failure, QString());
  const auto product = ReadBrowserDocument(read.document);
  ASSERT_TRUE(product) << read.document;
  EXPECT_EQ(ToUtf8(product->url), "http://item.jd.com/100.html");
  EXPECT_EQ(ToUtf8(product->title), "滚动商品");
  EXPECT_EQ(Utf8(product->gallery), (std::vector<std::string>{"http://img10.360buyimg.com/sku/jfs/t1/1/g1.jpg",
                                                              "http://img10.360buyimg.com/sku/jfs/t1/2/g2.jpg"}));
  ASSERT_EQ(product->variants.size(), 2u);
  EXPECT_EQ(ToUtf8(product->variants[1].sku), "101");
  // All three description pictures: from the kept reply, and the page showed each one after scrolls.
  EXPECT_EQ(Utf8(product->descriptionPictures), (std::vector<std::string>{"http://img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg",
                                                                          "http://img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg",
                                                                          "http://img30.360buyimg.com/imgzone/jfs/t1/9/d3.jpg"}));
  // The rendered page's description area holds all three as well: the scrolling went on until they came.
  EXPECT_NE(read.document.find("\"description\":[\"http://img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg\","
                               "\"http://img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg\","
                               "\"http://img30.360buyimg.com/imgzone/jfs/t1/9/d3.jpg\"]"),
            std::string::npos)
      << read.document;

  // The hidden page is reused for the next read.
  QWebEnginePage* first = &Reader().Page();
  server.Route("http://item.jd.com/200.html", HttpReply(200, "OK", "<html><head><title>另一个</title></head></html>", kHtml));
  const BrowserRead again = Reader().ReadAndWait(QUrl(QStringLiteral("http://item.jd.com/200.html")));
  EXPECT_EQ(&Reader().Page(), first);
  const auto other = ReadBrowserDocument(again.document);
  ASSERT_TRUE(other) << again.document;
  EXPECT_EQ(ToUtf8(other->title), "另一个");
  EXPECT_TRUE(other->gallery.empty());
}

TEST_F(BrowserPageReaderTest, APageThatDoesNotOpenFailsWithTheReason) {
  const LoopbackProxy proxy(server);
  const BrowserRead read = Reader().ReadAndWait(QUrl(QString::fromStdString(ClosedPortUrl("/item.jd.com/1.html"))));
  EXPECT_TRUE(read.document.empty());
  EXPECT_EQ(read.failure, QStringLiteral("页面没有打开"));
}

// A shop list whose products the page's script draws: the rendered page gives them in order,
// each once, and its next-page link leads to the second page, the last.
TEST_F(BrowserPageReaderTest, AShopListIsReadPageByPage) {
  const LoopbackProxy proxy(server);
  const std::string first = R"html(<html><body><ul id="list"></ul>
<a class="pn-next" href="/view_search-77-0-5-1-24-2.html">下一页</a>
<script>
['1001', '1002', '1001'].forEach(function (sku) {
  var li = document.createElement('li');
  li.setAttribute('data-sku', sku);
  li.innerHTML = '<a href="//item.jd.com/' + sku + '.html">' + sku + '</a>';
  document.getElementById('list').appendChild(li);
});
</script></body></html>)html";
  const std::string second = R"html(<html><body><ul><li data-sku="1003"><a href="//item.jd.com/1003.html"></a></li>
<li><a href="//item.jd.com/1001.html">again</a></li></ul><a class="pn-next disabled" href="javascript:;">下一页</a></body></html>)html";
  server.Route("http://mall.jd.com/view_search-77-0-5-1-24-1.html", HttpReply(200, "OK", first, kHtml));
  server.Route("http://mall.jd.com/view_search-77-0-5-1-24-2.html", HttpReply(200, "OK", second, kHtml));

  std::vector<std::u16string> products;
  std::u16string address = u"http://mall.jd.com/view_search-77-0-5-1-24-1.html";
  int pages = 0;
  while (!address.empty() && pages < 5) {
    ASSERT_EQ(ProductListKindOf(address), ProductListKind::Shop);
    const BrowserRead read = Reader().ReadAndWait(QUrl(QString::fromStdU16String(address)));
    ASSERT_EQ(read.failure, QString());
    const auto page = ReadBrowserListPage(read.document);
    ASSERT_TRUE(page) << read.document;
    AddPageProducts(products, page->products);
    address = page->nextPage;
    ++pages;
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(Utf8(products), (std::vector<std::string>{"1001", "1002", "1003"}));
}

// The window program without a window, as velkado-cli runs it: the document on standard output,
// the page reached through the proxy of the environment.
TEST_F(BrowserPageReaderTest, TheWindowProgramReadsAPageWithoutAWindow) {
  server.Route("http://item.jd.com/100.html", HttpReply(200, "OK", kProductPage, kHtml));
  server.Route("http://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness&body=%7B%7D",
               HttpReply(200, "OK", kWareBusiness, kJson));
  server.Route("http://api.m.jd.com/client.action?functionId=pc_item_getWareGraphic", HttpReply(200, "OK", kWareGraphic, kJson));
  const fs::path out = folder / "document.json";
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder.string(),
                                  "XDG_DATA_HOME=" + (folder / "data").string(), "LANG=C.UTF-8",
                                  "http_proxy=" + server.Url(""), "https_proxy=" + server.Url("")};
  // A sanitizer build of the program gets the test's options, and what this test program tells
  // the sanitizers of Chromium (webengine_sanitizer_options.cpp): its allocations are not ours.
  const fs::path suppressions = folder / "lsan.supp";
  std::ofstream(suppressions) << "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "new_delete_type_mismatch=0");
  env.push_back("LSAN_OPTIONS=suppressions=" + suppressions.string());
  const char* tsan = std::getenv("TSAN_OPTIONS");
  env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? std::string(tsan) + ":" : "") +
                "ignore_noninstrumented_modules=1");
  if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
  const int status = RunProgram("/bin/sh", {"-c", std::string("\"$0\" --read-page http://item.jd.com/100.html > \"$1\""),
                                            VELKADO_PATH, out.string()}, env);
  ASSERT_EQ(status, 0);
  const auto product = ReadBrowserDocument(ReadFile(out));
  ASSERT_TRUE(product) << ReadFile(out);
  EXPECT_EQ(ToUtf8(product->title), "滚动商品");
  EXPECT_EQ(product->gallery.size(), 2u);
  EXPECT_EQ(product->descriptionPictures.size(), 3u);
  // No address, no read.
  EXPECT_EQ(RunProgram(VELKADO_PATH, {"--read-page", "item.jd.com/100.html"}, env), 1);
}

}  // namespace
}  // namespace velkado::test
