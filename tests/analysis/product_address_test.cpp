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
  };
  for (const auto& [pasted, desktop] : cases) EXPECT_EQ(ToUtf8(DesktopProductAddress(pasted)), ToUtf8(desktop));
}

TEST(ProductAddress, AnythingElseIsLeftForTheChecks) {
  for (const std::u16string address : {
           u"item.m.jd.com/product/100012043978.html",                   // no scheme
           u"//item.jd.com/100012043978.html",                           // no scheme either
           u"ftp://item.jd.com/100012043978.html",                       // not the web
           u"HTTPS://item.m.jd.com/product/1.html",                      // schemes are taken as typed, as ever
           u"https://item.m.jd.com/product/abc.html",                    // no product number
           u"https://item.m.jd.com/product/100012043978.htm",            // not a page name
           u"https://item.m.jd.com/ware/view.action?wareId=",            // an empty number
           u"https://item.m.jd.com/ware/view.action?wareId=12a",         // not a number
           u"https://item.m.jd.com/ware/other.action?wareId=123",        // another page of the app
           u"https://item.m.jd.com/product/123456789012345678901.html",  // far too long for a number
           u"https://m.jd.com/product/100012043978.html",                // another host
           u"https://item.jd.com.evil.example/100012043978.html",        // a host that only begins like it
           u"https://item.jd.com/100012043978.html/extra?x=1",
           u"http://127.0.0.1:8080/item.jd.com/100012043978.html?x=1",
           u"看看这个 https://item.m.jd.com/product/100012043978.html",  // text around the address
       }) {
    EXPECT_EQ(ToUtf8(DesktopProductAddress(address)), ToUtf8(address));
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
