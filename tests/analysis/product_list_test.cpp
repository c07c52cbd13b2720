// A text as a list of products: every product and short link in order, each product once; and a
// list file's bytes as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/address_list_text.h"
#include "analysis/loopback_proxy.h"
#include "analysis/address_list_count.h"
#include "analysis/typed_address.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/loopback_server.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using test::HttpReply;
using test::LoopbackProxy;
using test::LoopbackServer;

TEST(ProductList, EveryProductOfATextInOrderEachOnce) {
  struct Case {
    std::u16string name, text;
    std::vector<std::u16string> products;
  };
  const std::u16string a = u"https://item.jd.com/100.html", b = u"https://item.jd.com/200.html";
  const std::vector<Case> cases = {
      {u"one", u"https://item.jd.com/100.html", {a}},
      {u"lines", u"https://item.jd.com/100.html\r\nhttps://item.jd.com/200.html\r\n", {a, b}},
      {u"a spreadsheet row", u"https://item.jd.com/200.html,https://item.jd.com/100.html;", {b, a}},
      {u"share texts and Chinese punctuation",
       u"【京东】好物 https://item.jd.com/100.html 复制打开，另一个：//item.m.jd.com/product/200.html?from=app。",
       {a, b}},
      {u"twice, under either scheme and form",
       u"http://item.jd.com/100.html https://item.jd.com/200.html item.jd.com/100.html skuId=200",
       {u"http://item.jd.com/100.html", b}},
      {u"JD International and a phone ware page",
       u"npcitem.jd.hk/300.html item.m.jd.com/ware/view.action?wareId=400&x=1",
       {u"https://npcitem.jd.hk/300.html", u"https://item.jd.com/400.html"}},
      {u"no product", u"请看 https://www.jd.com/ 和 item.jd.com/abc.html", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(ProductListOfText(nullptr, c.text), c.products);
    EXPECT_EQ(ProductsNamedIn(c.text), c.products.size());
  }
  EXPECT_EQ(ProductListLine(u"【京东】https://item.jd.com/100.html，https://3.cn/x-Y2；https://item.jd.com/100.html"),
            u"https://item.jd.com/100.html https://3.cn/x-Y2");
}

// A short link counts as a product before it is followed; followed, it may lead to one the list
// already has, or nowhere (then it stays for the retrieval to report).
TEST(ProductList, ShortLinksAreFollowedInTheirPlace) {
  LoopbackServer server;
  const LoopbackProxy proxy(server);
  server.Route("http://3.cn/to-200", test::Redirect(302, "https://item.m.jd.com/product/200.html?_fd=jdm"));
  server.Route("http://3.cn/to-100", test::Redirect(302, "https://item.jd.com/100.html"));
  server.Route("http://3.cn/gone", HttpReply(404, "Not Found", "<html>404</html>"));
  CookieStore cookies{""};
  HttpClient client{cookies};
  const std::u16string text = u"http://3.cn/to-200 https://item.jd.com/100.html http://3.cn/to-100 http://3.cn/gone";

  EXPECT_EQ(ProductsNamedIn(text), 4u);
  EXPECT_EQ(ProductListOfText(&client, text),
            (std::vector<std::u16string>{u"https://item.jd.com/200.html", u"https://item.jd.com/100.html",
                                         u"http://3.cn/gone"}));
  EXPECT_EQ(server.RequestCount(), 3u);  // each link once, no page
}

TEST(ProductList, AListFileIsUtf8OrGbk) {
  const std::u16string text = u"【京东】商品 https://item.jd.com/100.html\r\n";
  struct Case {
    std::string name, bytes;
  };
  std::string utf16 = "\xFF\xFE";
  for (const char16_t c : text) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const std::vector<Case> cases = {
      {"UTF-8", ToUtf8(text)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + ToUtf8(text)},
      {"GBK", ToGbk(text)},
      {"UTF-16", utf16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AddressListText(c.bytes), text);
  }
  EXPECT_EQ(AddressListText("https://item.jd.com/1.html"), u"https://item.jd.com/1.html");
  EXPECT_FALSE(ReadAddressListFile("/nonexistent/list.txt"));
}

TEST(ProductList, TheClipboardGivesOneAddressOrAWholeList) {
  const std::u16string list = u"https://item.jd.com/100.html\nhttps://item.jd.com/200.html";
  EXPECT_EQ(AddressTextFromClipboard(u"  " + list + u"\n"), list);
  EXPECT_EQ(AddressTextFromClipboard(u" https://item.jd.com/100.html "), u"https://item.jd.com/100.html");
  const std::u16string longList = list + std::u16string(kLongestClipboardList, u' ') + u"x";
  EXPECT_EQ(AddressTextFromClipboard(longList), u"");
  // The same product twice is no list.
  EXPECT_EQ(AddressTextFromClipboard(std::u16string(200, u'x') + u" https://item.jd.com/1.html https://item.jd.com/1.html"),
            u"");
  // A text that names no product stays out of the address box, however short.
  for (const std::u16string text : {u"明天下午三点见", u"https://www.jd.com/", u"item.jd.com/123"}) {
    EXPECT_EQ(AddressTextFromClipboard(text), u"") << ToUtf8(text);
  }
  EXPECT_EQ(AddressTextFromClipboard(u"https://3.cn/1Ab-xYz"), u"https://3.cn/1Ab-xYz");
}

// The list editor's lines and count: every product and short link on its own line, repeats kept
// and counted (the same product under another scheme or address form is a repeat).
TEST(ProductList, TheListEditorCountsAddressesAndRepeats) {
  struct Case {
    std::u16string text;
    std::u16string lines;
    std::size_t addresses, repeats;
    std::u16string count;
  };
  const Case cases[] = {
      {u"", u"", 0, 0, u"没有商品网址"},
      {u"明天见 https://www.jd.com/", u"", 0, 0, u"没有商品网址"},
      {u"【京东】好物 https://item.jd.com/1.html 复制打开\nhttps://item.jd.com/2.html",
       u"https://item.jd.com/1.html\nhttps://item.jd.com/2.html", 2, 0, u"共2个商品网址"},
      {u"http://item.jd.com/1.html，https://item.m.jd.com/product/1.html；https://3.cn/ab-C\t3.cn/ab-C",
       u"http://item.jd.com/1.html\nhttps://item.jd.com/1.html\nhttps://3.cn/ab-C\nhttps://3.cn/ab-C", 4, 2,
       u"共4个商品网址，重复2个"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(ToUtf8(AddressListLines(c.text)), ToUtf8(c.lines));
    const AddressListCount count = CountAddresses(c.text);
    EXPECT_EQ(count.addresses, c.addresses);
    EXPECT_EQ(count.repeats, c.repeats);
    EXPECT_EQ(ToUtf8(AddressCountText(count)), ToUtf8(c.count));
    // The lines the editor shows count as the text they came from.
    const AddressListCount again = CountAddresses(AddressListLines(c.text));
    EXPECT_EQ(again.addresses, c.addresses);
    EXPECT_EQ(again.repeats, c.repeats);
  }
}

}  // namespace
}  // namespace velkado
