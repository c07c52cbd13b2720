#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace velkado {

// One cookie as a browser holds it. `domain` is the host for a host-only cookie, ".host" for a
// cookie that also goes to the subdomains; `expires` is seconds since 1970, 0 for a session cookie.
struct CookieFields {
  std::string domain;
  std::string path = "/";
  bool secure = false;
  bool httpOnly = false;
  std::int64_t expires = 0;
  std::string name;
  std::string value;
  friend bool operator==(const CookieFields&, const CookieFields&) = default;
};

// The Netscape cookie file line of a cookie (libcurl's own form, "#HttpOnly_" prefix included), or
// nothing when a field would break the line: tabs, line breaks or other control characters, a
// name, domain or path that is empty, or a domain with blanks.
std::optional<std::string> NetscapeCookieLine(const CookieFields& cookie);

// The cookie on one line of a Netscape cookie file; nothing for comments, blank and broken lines.
std::optional<CookieFields> ParseNetscapeCookieLine(const std::string& line);

}  // namespace velkado
