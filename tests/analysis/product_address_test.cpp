// Product addresses as pasted from the desktop shop, the phone app and shares.
#include "analysis/product_address.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/web_address.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(ProductAddress, PastedFormsBecomeTheDesktopAddressWithTheirScheme) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"http://item.m.jd.com/product/100012043978.html", u"http://item.jd.com/100012043978.html"},
      {u"https://item.m.jd.com/product/100012043978.html?_fd=jdm&price=2099.00#summary",
       u"https://item.jd.com/100012043978.html"},
      {u"https://item.m.jd.com/ware/view.action?wareId=100012043978", u"https://item.jd.com/100012043978.html"},
      {u"http://item.m.jd.com/ware/view.action?sid=abc&wareId=917461&from=share", u"http://item.jd.com/917461.html"},
      {u"https://item.jd.com/100012043978.html?bbtf=1#crumb-wrap", u"https://item.jd.com/100012043978.html"},
      {u"http://item.jd.com/917461.html#none", u"http://item.jd.com/917461.html"},
      {u"https://item.jd.com/100012043978.html", u"https://item.jd.com/100012043978.html"},
      {u"HTTP://item.jd.com/917461.html", u"http://item.jd.com/917461.html"},
      // Without a scheme, or protocol-relative: the shop's own scheme.
      {u"item.jd.com/100012043978.html", u"https://item.jd.com/100012043978.html"},
      {u"//item.jd.com/100012043978.html", u"https://item.jd.com/100012043978.html"},
      {u"item.m.jd.com/product/100012043978.html", u"https://item.jd.com/100012043978.html"},
      // JD International keeps its host: its page is read by the same rules.
      {u"https://npcitem.jd.hk/100008348542.html?cu=true", u"https://npcitem.jd.hk/100008348542.html"},
      {u"npcitem.jd.hk/100008348542.html", u"https://npcitem.jd.hk/100008348542.html"},
      // A product number as a parameter of any address, or alone.
      {u"https://so.m.jd.com/ware/search.action?keyword=x&skuId=100012043978&from=app",
       u"https://item.jd.com/100012043978.html"},
      {u"http://wq.jd.com/item/view?skuId=917461", u"http://item.jd.com/917461.html"},
      {u"skuId=917461", u"https://item.jd.com/917461.html"},
      // Share texts: words around the address, Chinese punctuation right against it.
      {u"【京东】https://item.m.jd.com/product/100012043978.html?utm_source=iosapp&gx=RnAomTM 「小米 Redmi K30」"
       u"点击链接直接打开",
       u"https://item.jd.com/100012043978.html"},
      {u"看看这个 https://item.m.jd.com/product/100012043978.html", u"https://item.jd.com/100012043978.html"},
      {u"我在京东发现了一个不错的商品，赶快来看看吧。item.jd.com/917461.html，", u"https://item.jd.com/917461.html"},
      {u"(http://item.jd.com/917461.html)", u"http://item.jd.com/917461.html"},
      // The first product found is taken.
      {u"http://item.jd.com/1111111.html 和 http://item.jd.com/2222222.html", u"http://item.jd.com/1111111.html"},
      {u"skuId=3333333 https://item.jd.com/4444444.html", u"https://item.jd.com/3333333.html"},
  };
  for (const auto& [pasted, desktop] : cases) {
    SCOPED_TRACE(ToUtf8(pasted));
    EXPECT_EQ(ToUtf8(DesktopProductAddress(pasted)), ToUtf8(desktop));
    EXPECT_TRUE(NamesProductHost(DesktopProductAddress(pasted)));
  }
}

TEST(ProductAddress, TextsWithoutAProductAreLeftForTheChecks) {
  for (const std::u16string address : {
           u"ftp://item.jd.com/100012043978.html",                       // not the web
           u"https://item.m.jd.com/product/abc.html",                    // no product number
           u"https://item.m.jd.com/product/100012043978.htm",            // not a page name
           u"https://item.m.jd.com/ware/view.action?wareId=",            // an empty number
           u"https://item.m.jd.com/ware/view.action?wareId=12a",         // not a number
           u"https://item.m.jd.com/ware/other.action?wareId=123",        // another page of the app
           u"https://item.m.jd.com/product/123456789012345678901.html",  // far too long for a number
           u"https://m.jd.com/product/100012043978.html",                // another host
           u"https://item.jd.com.evil.example/100012043978.html",        // a host that only begins like it
           u"https://myitem.jd.com/100012043978.html",                   // a host that only ends like it
           u"https://item.jd.com/100012043978.html/extra?x=1",
           u"http://127.0.0.1:8080/item.jd.com/100012043978.html?x=1",   // the host name inside a path
           u"https://www.jd.com/?mySkuId=1234567",                       // not the parameter
           u"https://www.jd.com/?skuId=1234567x",
           u"https://3.cn/1vQ-xyz",                                      // a short link needs the network
           u"京东商品",
           u"http://www.baidu.com/",
       }) {
    EXPECT_EQ(ToUtf8(DesktopProductAddress(address)), ToUtf8(address));
  }
}

TEST(ProductAddress, ShortLinksAreFoundWhereTheyStand) {
  const std::u16string text = u"【京东】https://3.cn/1vQ-xyz_9 「Apple iPhone 15」 点击链接直接打开 item.jd.com/1.html";
  const auto link = FirstShortLinkIn(text);
  ASSERT_TRUE(link.has_value());
  EXPECT_EQ(ToUtf8(link->address), "https://3.cn/1vQ-xyz_9");
  EXPECT_EQ(link->at, text.find(u"3.cn"));
  EXPECT_LT(link->at, FirstProductIn(text)->at);
  EXPECT_EQ(ToUtf8(FirstShortLinkIn(u"3.cn/abc")->address), "https://3.cn/abc");
  EXPECT_EQ(ToUtf8(FirstShortLinkIn(u"http://3.cn/abc?x=1")->address), "http://3.cn/abc");
  for (const std::u16string other : {u"https://a3.cn/abc", u"https://3.cn/", u"https://www.3.cn/abc", u"3.cn"}) {
    EXPECT_FALSE(FirstShortLinkIn(other).has_value()) << ToUtf8(other);
  }
}

TEST(WebAddress, SchemeAndHost) {
  struct Case {
    std::u16string address, scheme, host;
  };
  const std::vector<Case> cases = {
      {u"https://passport.jd.com/new/login.aspx?ReturnUrl=x", u"https", u"passport.jd.com"},
      {u"http://Passport.JD.com:8080", u"http", u"passport.jd.com"},
      {u"http://user:pw@passport.jd.com/", u"http", u"passport.jd.com"},
      {u"http://[::1]:8080/a", u"http", u"[::1]"},
      {u"http://127.0.0.1:80/passport.jd.com/", u"http", u"127.0.0.1"},
      {u"https://item.jd.com?x#y", u"https", u"item.jd.com"},
      {u"//img11.360buyimg.com/n5/a.jpg", u"", u""},
      {u"ftp://passport.jd.com/", u"", u""},
      {u"x http://passport.jd.com/", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.address));
    EXPECT_EQ(WebSchemeOf(c.address), c.scheme);
    EXPECT_EQ(ToUtf8(WebHostOf(c.address)), ToUtf8(c.host));
  }
  EXPECT_TRUE(HasWebScheme(u"x?u=http://a"));
  EXPECT_TRUE(HasWebScheme(u"https://a"));
  EXPECT_FALSE(HasWebScheme(u"//a/b"));
  EXPECT_FALSE(HasWebScheme(u"http:/a"));
}

}  // namespace
}  // namespace velkado
