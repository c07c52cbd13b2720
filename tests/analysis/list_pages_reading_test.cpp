// A shop's list or a search read page by page through the browser, from browser documents of the
// fixtures; then, in the retrieval, its products as a list.
#include "analysis/list_pages_reading.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "analysis/page_wall.h"
#include "analysis/retrieval.h"
#include "core/album_list.h"
#include "core/browser_pages.h"
#include "core/run_context.h"
#include "core/settings_store.h"
#include "core/temp_folder.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace test;

constexpr char16_t kShop[] = u"https://mall.jd.com/view_search-77-0-5-1-24-1.html";
constexpr char16_t kShop2[] = u"https://mall.jd.com/view_search-77-0-5-1-24-2.html";
constexpr char16_t kShop3[] = u"https://mall.jd.com/view_search-77-0-5-1-24-3.html";
constexpr char16_t kSearch[] = u"https://search.jd.com/Search?keyword=camera";

std::string Fixture(const std::string& name) {
  return ReadFile(std::string(VELKADO_FIXTURES_DIR) + "/browser-lists/" + name);
}

std::u16string Product(const char16_t* number) { return u"https://item.jd.com/" + std::u16string(number) + u".html"; }

// The browser as the fixtures saw it: each address gives its document; any other does not open.
class FixtureBrowser : public BrowserPages {
 public:
  void Serve(const std::u16string& address, const std::string& fixture) { documents_[address] = Fixture(fixture); }
  void ServeText(const std::u16string& address, const std::string& text) { documents_[address] = text; }
  BrowserPageRead Read(const std::u16string& address) override {
    std::lock_guard lock(mutex_);
    asked_.push_back(address);
    const auto found = documents_.find(address);
    if (found == documents_.end()) return {false, {}, u"页面没有打开"};
    return {true, found->second, {}};
  }
  std::vector<std::u16string> Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  std::map<std::u16string, std::string> documents_;
  mutable std::mutex mutex_;
  std::vector<std::u16string> asked_;
};

class ListPagesTest : public ::testing::Test {
 protected:
  ListPagesTest() {
    context.AttachWindow(window);
    context.state.ready = true;
    context.state.settings.LoadSettings(folder.Folder());
    context.state.pageGapMs = 0;
    context.state.wallWaitMs = 0;
    context.browserPages = &browser;
    context.pageReads.Restart(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  }

  TempFolder folder;
  LoopbackServer server;
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  FixtureBrowser browser;
};

TEST_F(ListPagesTest, PagesAreFollowedByTheirNextLinkUpToTheMostPages) {
  struct Case {
    const char* name;
    std::map<std::u16string, std::string> pages;
    int mostPages;
    std::vector<std::u16string> asked;
    std::vector<std::u16string> products;
    int pagesWithProducts;
  };
  const std::map<std::u16string, std::string> threePages = {
      {kShop, "shop-1.json"}, {kShop2, "shop-2.json"}, {kShop3, "shop-3.json"}};
  const std::vector<std::u16string> all = {Product(u"1001"), Product(u"1002"), Product(u"1003"), Product(u"1004"),
                                           Product(u"1005")};
  const std::vector<Case> cases = {
      // The third page's next link is disabled: it is the last.
      {"every page", threePages, 5, {kShop, kShop2, kShop3}, all, 3},
      {"the most pages", threePages, 2, {kShop, kShop2}, {all.begin(), all.begin() + 4}, 2},
      {"one page", threePages, 1, {kShop}, {all.begin(), all.begin() + 3}, 1},
      // A page that shows no product ends the list, though it links a next page.
      {"a page without products", {{kShop, "shop-1.json"}, {kShop2, "shop-empty.json"}, {kShop3, "shop-3.json"}}, 5,
       {kShop, kShop2}, {all.begin(), all.begin() + 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureBrowser pages;
    for (const auto& [address, fixture] : c.pages) pages.Serve(address, fixture);
    context.browserPages = &pages;
    context.state.maxPagesForRun = c.mostPages;
    const ListPagesRead read = ReadListPages(context, kShop);
    EXPECT_EQ(pages.Asked(), c.asked);
    EXPECT_EQ(read.products, c.products);
    EXPECT_EQ(read.pages, c.pagesWithProducts);
    EXPECT_EQ(read.failure, u"");
    EXPECT_EQ(read.wall, PageWall::None);
  }
}

// A page that does not come, or comes as no page, ends the list with its reason; the pages before
// it count.
TEST_F(ListPagesTest, APageThatDoesNotComeEndsTheListWithItsReason) {
  browser.Serve(kShop, "shop-1.json");
  ListPagesRead read = ReadListPages(context, kShop);
  EXPECT_EQ(browser.Asked(), (std::vector<std::u16string>{kShop, kShop2}));
  EXPECT_EQ(read.products.size(), 3u);
  EXPECT_EQ(read.failure, u"页面没有打开");

  browser.ServeText(kShop2, R"({"url":"https://mall.jd.com/view_search-77-0-5-1-24-2.html","title":"no html"})");
  read = ReadListPages(context, kShop);
  EXPECT_EQ(read.products.size(), 3u);
  EXPECT_EQ(read.failure, u"浏览器交回的不是页面");
}

// The shop's list becomes a list of products, read as a pasted list is; the status line tells how
// many products the list gave. The product pages are not served here: each is a failed row, in
// the list's order.
TEST_F(ListPagesTest, AShopListBecomesAListOfProductsInTheRetrieval) {
  const LoopbackProxy proxy(server);
  browser.Serve(kShop, "shop-1.json");
  browser.Serve(kShop2, "shop-2.json");
  browser.Serve(kShop3, "shop-3.json");
  RunRetrieval(context, kShop);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  const std::vector<std::u16string> status = window.TextsOf("SetStatusLine");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.front(), u"从店铺读取到5个商品");
  EXPECT_EQ(status.back(), u"共5个商品：成功0个，失败5个");
  ASSERT_EQ(AlbumCount(context.state.albumList), 5);
  const char16_t* numbers[] = {u"1001", u"1002", u"1003", u"1004", u"1005"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(AlbumAt(context.state.albumList, i).pageUrl, Product(numbers[i]));
    EXPECT_EQ(AlbumAt(context.state.albumList, i).productNumber, numbers[i]);
  }
  EXPECT_EQ(context.state.products.listed, 5);
  EXPECT_EQ(window.CountOf("OfferLogin"), 0u);
}

// A search that lands on the login page is that wall: the login is offered where it stood, and no
// product is read. Without a browser the list cannot be read at all, and the message says so.
TEST_F(ListPagesTest, ASearchOnTheLoginPageOffersTheLoginAndNoBrowserReadsNoList) {
  browser.Serve(kSearch, "search-login.json");
  const ListPagesRead read = ReadListPages(context, kSearch);
  EXPECT_EQ(read.wall, PageWall::Login);
  EXPECT_EQ(read.failure, WallReason(PageWall::Login));
  EXPECT_TRUE(read.products.empty());

  RunRetrieval(context, kSearch);
  EXPECT_EQ(window.TextsOf("OfferLogin"),
            (std::vector<std::u16string>{
                u"https://passport.jd.com/new/login.aspx?ReturnUrl=https%3A%2F%2Fsearch.jd.com%2FSearch%3Fkeyword%3Dcamera"}));
  EXPECT_EQ(window.TextsOf("SetStatusLine"), (std::vector<std::u16string>{u"从搜索读取到0个商品"}));
  EXPECT_EQ(window.TextsOf("ShowReadFailure"), (std::vector<std::u16string>{WallReason(PageWall::Login)}));
  EXPECT_EQ(window.CountOf("EndRetrievalUi"), 1u);
  EXPECT_EQ(AlbumCount(context.state.albumList), 0);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);

  context.browserPages = nullptr;
  const std::size_t asked = browser.Asked().size();
  RunRetrieval(context, u"https://mall.jd.com/index-1000001.html");
  EXPECT_EQ(browser.Asked().size(), asked);
  EXPECT_EQ(window.TextsOf("ShowMessage"),
            (std::vector<std::u16string>{u"店铺和搜索的商品列表需要经内置浏览器读取，现在没有可用的浏览器"}));
  EXPECT_EQ(window.CountOf("EndRetrievalUi"), 2u);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
}

}  // namespace
}  // namespace velkado
