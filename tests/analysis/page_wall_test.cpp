// Which wall a page is, by where its fetch ended and by its words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/page_wall.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(PageWall, ByTheFinalAddressAndThePageWords) {
  struct Case {
    std::u16string url, text;
    PageWall wall;
  };
  const std::vector<Case> cases = {
      {u"https://passport.jd.com/new/login.aspx?ReturnUrl=x", u"", PageWall::Login},
      {u"http://PASSPORT.jd.com/", u"", PageWall::Login},
      {u"https://pc-frequent-pro.pf.jd.com/?reason=403", u"", PageWall::TooFrequent},
      {u"https://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=https%3A%2F%2Fitem.jd.com%2F1.html", u"",
       PageWall::Verification},
      {u"https://bizsafe-intercept.jd.com/?returnurl=x", u"", PageWall::Blocked},
      {u"https://item.jd.com/1.html", u"<h2>安全验证</h2>", PageWall::Verification},
      {u"https://item.jd.com/1.html", u"<title>京东验证</title>", PageWall::Verification},
      {u"https://item.jd.com/1.html", u"访问过于频繁，请稍后再试", PageWall::Verification},
      {u"https://item.jd.com/1.html", u"验证中心", PageWall::Verification},
      // Names in a query or a path of another host are no wall.
      {u"https://item.jd.com/1.html?from=passport.jd.com", u"", PageWall::None},
      {u"https://item.jd.com/1.html?next=/risk_handler/", u"", PageWall::None},
      {u"https://passport.jd.com.cn/", u"", PageWall::None},
      {u"http://127.0.0.1/passport.jd.com/", u"", PageWall::None},
      {u"", u"<a href=\"//passport.jd.com/new/login.aspx\">你好，请登录</a>", PageWall::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WallOf(c.url, c.text), c.wall) << ToUtf8(c.url) << " " << ToUtf8(c.text);
  }
  EXPECT_TRUE(IsPassableWall(PageWall::Login));
  EXPECT_TRUE(IsPassableWall(PageWall::Verification));
  EXPECT_FALSE(IsPassableWall(PageWall::TooFrequent));
  EXPECT_FALSE(IsPassableWall(PageWall::Blocked));
}

}  // namespace
}  // namespace velkado
