// Cookies between the login browser and the store travel as Netscape cookie file lines.
#include <gtest/gtest.h>

#include "net/cookie_line.h"

namespace velkado {
namespace {

CookieFields Cookie(std::string domain, std::string name, std::string value) {
  CookieFields cookie;
  cookie.domain = std::move(domain);
  cookie.name = std::move(name);
  cookie.value = std::move(value);
  return cookie;
}

TEST(CookieLine, WrittenAsLibcurlWritesItAndReadBack) {
  CookieFields hostOnly = Cookie("127.0.0.1", "sid", "abc");
  hostOnly.httpOnly = true;
  CookieFields domain = Cookie(".jd.com", "pin", "jd_user");
  domain.secure = true;
  domain.expires = 1999999999;
  domain.path = "/cart";
  const struct {
    CookieFields cookie;
    const char* line;
  } cases[] = {
      {hostOnly, "#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tabc"},
      {domain, ".jd.com\tTRUE\t/cart\tTRUE\t1999999999\tpin\tjd_user"},
      {Cookie("item.jd.com", "js", ""), "item.jd.com\tFALSE\t/\tFALSE\t0\tjs\t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetscapeCookieLine(c.cookie).value_or("(none)"), c.line);
    EXPECT_EQ(ParseNetscapeCookieLine(c.line), c.cookie) << c.line;
  }
}

TEST(CookieLine, FieldsThatWouldBreakTheLineAreRefused) {
  const CookieFields refused[] = {
      Cookie("", "a", "b"),           Cookie("jd.com", "", "b"),        Cookie("jd.com", "a", "b\tc"),
      Cookie("jd.com", "a", "b\nX"),  Cookie("jd.com", "a\r", "b"),     Cookie("jd com", "a", "b"),
      Cookie("#jd.com", "a", "b"),    Cookie("jd.com", "a=b", "c"),     Cookie("jd.com\t", "a", "b"),
  };
  for (const CookieFields& cookie : refused)
    EXPECT_FALSE(NetscapeCookieLine(cookie)) << cookie.domain << " " << cookie.name << "=" << cookie.value;
}

TEST(CookieLine, BrokenFileLinesAreNoCookies) {
  const char* lines[] = {
      "",
      "# Netscape HTTP Cookie File",
      "jd.com\tFALSE\t/\tFALSE\t0\tname",                 // six fields
      "jd.com\tFALSE\t/\tMAYBE\t0\tname\tvalue",          // secure flag
      "jd.com\tFALSE\t/\tFALSE\tsoon\tname\tvalue",       // expiry
      "jd.com\tFALSE\t/\tFALSE\t-5\tname\tvalue",
      "jd.com\tFALSE\t/\tFALSE\t99999999999999999999\tname\tvalue",
      "jd.com\tFALSE\t/\tFALSE\t0\tname\tvalue\textra",
      ".jd.com\tFALSE\t/\tFALSE\t0\tname\tvalue",      // a dot, yet for this host only
      "...jd.com\tTRUE\t/\tFALSE\t0\tname\tvalue",      // an empty label: one dot less at each load
  };
  for (const char* line : lines) EXPECT_FALSE(ParseNetscapeCookieLine(line)) << line;
  // The subdomain flag on a domain written without its dot, and a line ending.
  const auto cookie = ParseNetscapeCookieLine("jd.com\tTRUE\t/\tFALSE\t0\tname\tvalue\r\n");
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->domain, ".jd.com");
  EXPECT_EQ(cookie->value, "value");
}

}  // namespace
}  // namespace velkado
