// Which wall a reply is: by where its fetch ended, its status, and its words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/page_wall.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(PageWall, ByWhereTheFetchEndedAndItsStatus) {
  struct Case {
    std::u16string url;
    int status;
    bool emptyBody;
    PageWall wall;
  };
  const std::vector<Case> cases = {
      {u"https://passport.jd.com/new/login.aspx?ReturnUrl=x", 200, false, PageWall::Login},
      {u"http://PASSPORT.jd.com/", 200, false, PageWall::Login},
      {u"https://plogin.m.jd.com/login/login?appid=300", 200, false, PageWall::Login},
      {u"https://pc-frequent-pro.pf.jd.com/?reason=403", 200, false, PageWall::TooFrequent},
      {u"https://trade.m.jd.com/common/limit.html?from=item", 200, false, PageWall::TooFrequent},
      {u"https://item.jd.com/1.html", 429, false, PageWall::TooFrequent},
      {u"https://item.jd.com/1.html", 403, true, PageWall::TooFrequent},
      {u"https://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=https%3A%2F%2Fitem.jd.com%2F1.html", 200,
       false, PageWall::Verification},
      {u"https://aq.jd.com/?x=1", 200, false, PageWall::Verification},
      {u"https://safe.jd.com/dangerousVerify/index.action", 200, false, PageWall::Verification},
      {u"https://verify.jd.com/", 200, false, PageWall::Verification},
      {u"https://bizsafe-intercept.jd.com/?returnurl=x", 200, false, PageWall::Blocked},
      // A 403 that says why is a refusal, not the wall; other statuses are failures, not walls.
      {u"https://item.jd.com/1.html", 403, false, PageWall::None},
      {u"https://item.jd.com/1.html", 404, true, PageWall::None},
      // Names in a query or a path of another host are no wall.
      {u"https://item.jd.com/1.html?from=passport.jd.com", 200, false, PageWall::None},
      {u"https://item.jd.com/1.html?next=/risk_handler/", 200, false, PageWall::None},
      {u"https://item.jd.com/common/limit.html", 200, false, PageWall::None},
      {u"https://passport.jd.com.cn/", 200, false, PageWall::None},
      {u"http://127.0.0.1/passport.jd.com/", 200, false, PageWall::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WallOfAddress(c.url, c.status, c.emptyBody), c.wall) << ToUtf8(c.url) << " " << c.status;
  }
  EXPECT_TRUE(IsPassableWall(PageWall::Login));
  EXPECT_TRUE(IsPassableWall(PageWall::Verification));
  EXPECT_FALSE(IsPassableWall(PageWall::TooFrequent));
  EXPECT_FALSE(IsPassableWall(PageWall::Blocked));
}

TEST(PageWall, ByThePageWordsOnlyThoseThatCountForThePage) {
  struct Case {
    std::u16string text;
    PageWall unmistakable, all;  // as any reply, as a page that gave nothing
  };
  const std::vector<Case> cases = {
      {u"<div id=\"JDJRV-wrap-loginsubmit\"></div>访问过于频繁", PageWall::Verification, PageWall::Verification},
      {u"<title>京东验证</title>", PageWall::Verification, PageWall::Verification},
      {u"访问过于频繁，请稍后再试", PageWall::TooFrequent, PageWall::TooFrequent},
      {u"<h1>页面访问受限</h1>", PageWall::TooFrequent, PageWall::TooFrequent},
      // Milder words a seller's own text may hold: a wall only on a page that gave nothing.
      {u"<h2>安全验证</h2>", PageWall::None, PageWall::Verification},
      {u"正品验证中心", PageWall::None, PageWall::Verification},
      {u"<a href=\"//passport.jd.com/new/login.aspx\">你好，请登录</a>", PageWall::None, PageWall::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WallOfWords(c.text, WallWords::Unmistakable), c.unmistakable) << ToUtf8(c.text);
    EXPECT_EQ(WallOfWords(c.text, WallWords::All), c.all) << ToUtf8(c.text);
  }
  EXPECT_EQ(WallOf(u"https://item.jd.com/1.html", u"<h2>安全验证</h2>"), PageWall::Verification);
  EXPECT_EQ(WallOf(u"https://passport.jd.com/", u""), PageWall::Login);
}

}  // namespace
}  // namespace velkado
