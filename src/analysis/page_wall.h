#pragma once
// The pages JD puts in front of a page for a visitor it does not trust: its login, its
// "too frequent" page, its verification and its block. Each is named by where the fetch ended,
// by the reply's status and by the page's own words, and has its own reason for the status line.
#include <cstdint>
#include <string>

namespace velkado {

enum class PageWall : std::uint8_t {
  None,
  Login,         // passport.jd.com, plogin.m.jd.com
  TooFrequent,   // pc-frequent-pro.pf.jd.com, limit.html, HTTP 429, an empty 403
  Verification,  // .../risk_handler/..., aq/safe/verify.jd.com, or a page that asks to be verified
  Blocked,       // bizsafe-intercept.jd.com
};

// How much of a page's words count: a page that gave what was asked for may mention any of the
// milder ones ("安全验证" in a product's description); only a page that gave nothing is read for them.
enum class WallWords : std::uint8_t {
  Unmistakable,  // the slider, a page titled 京东验证, the "too frequent" words
  All,           // those and every verification word
};

// The wall a reply is, by where it ended and its status alone (`emptyBody`: the reply had no body).
PageWall WallOfAddress(const std::u16string& finalUrl, int statusCode, bool emptyBody);

// The wall a page's words say it is.
PageWall WallOfWords(const std::u16string& pageText, WallWords words);

// The address first, then every word: for a page that gave no product.
PageWall WallOf(const std::u16string& finalUrl, const std::u16string& pageText);

// True for the walls a person passes in a browser: the login and the verification.
bool IsPassableWall(PageWall wall);

// The status line's reason for a read that ended at `wall` (not None).
std::u16string WallReason(PageWall wall);

// Where the login browser opens for a wall that came without an address of its own.
inline constexpr char16_t kLoginPageAddress[] = u"https://passport.jd.com/new/login.aspx";

}  // namespace velkado
