#pragma once
// The pages JD puts in front of a product for a visitor it does not trust: its login, its
// "too frequent" page, its verification and its block. Each is named by where the fetch ended
// and by the page's own words, and has its own reason for the status line.
#include <cstdint>
#include <string>

namespace velkado {

enum class PageWall : std::uint8_t {
  None,
  Login,         // passport.jd.com
  TooFrequent,   // pc-frequent-pro.pf.jd.com
  Verification,  // .../risk_handler/..., or a page that asks to be verified
  Blocked,       // bizsafe-intercept.jd.com
};

// The wall a page is, from the address the fetch ended at and the page's text. Only a page that
// gave no product is asked: a product page may mention any of these words.
PageWall WallOf(const std::u16string& finalUrl, const std::u16string& pageText);

// True for the walls a person passes in a browser: the login and the verification.
bool IsPassableWall(PageWall wall);

// The status line's reason for a read that ended at `wall` (not None).
std::u16string WallReason(PageWall wall);

// Where the login browser opens for a wall that came without an address of its own.
inline constexpr char16_t kLoginPageAddress[] = u"https://passport.jd.com/new/login.aspx";

}  // namespace velkado
