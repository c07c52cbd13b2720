#include "net/cookie_line.h"

#include <charconv>
#include <vector>

namespace velkado {
namespace {

constexpr char kHttpOnlyPrefix[] = "#HttpOnly_";

bool HasControl(const std::string& text) {
  for (const unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool UsableDomain(const std::string& domain) {
  // An empty label matches no host, and libcurl drops one leading dot at each reading.
  if (domain.empty() || domain == "." || domain.find("..") != std::string::npos) return false;
  for (const unsigned char c : domain)
    if (c <= 0x20 || c == 0x7F || c == ';' || c == ',') return false;
  return domain[0] != '#';  // would read as a comment
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

std::optional<std::string> NetscapeCookieLine(const CookieFields& cookie) {
  if (!UsableDomain(cookie.domain) || cookie.name.empty() || cookie.path.empty()) return std::nullopt;
  if (HasControl(cookie.name) || HasControl(cookie.value) || HasControl(cookie.path)) return std::nullopt;
  if (cookie.name.find('=') != std::string::npos || cookie.expires < 0) return std::nullopt;
  const bool subdomains = cookie.domain[0] == '.';
  std::string line = cookie.httpOnly ? kHttpOnlyPrefix : "";
  line += cookie.domain;
  line += subdomains ? "\tTRUE\t" : "\tFALSE\t";
  line += cookie.path;
  line += cookie.secure ? "\tTRUE\t" : "\tFALSE\t";
  line += std::to_string(cookie.expires);
  line += '\t';
  line += cookie.name;
  line += '\t';
  line += cookie.value;
  return line;
}

std::optional<CookieFields> ParseNetscapeCookieLine(const std::string& line) {
  std::string body = line;
  while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.pop_back();
  CookieFields cookie;
  if (body.rfind(kHttpOnlyPrefix, 0) == 0) {
    cookie.httpOnly = true;
    body.erase(0, sizeof kHttpOnlyPrefix - 1);
  }
  const std::vector<std::string> fields = SplitTabs(body);
  if (fields.size() != 7) return std::nullopt;
  cookie.domain = fields[0];
  cookie.path = fields[2];
  cookie.name = fields[5];
  cookie.value = fields[6];
  if (fields[3] != "TRUE" && fields[3] != "FALSE") return std::nullopt;
  cookie.secure = fields[3] == "TRUE";
  const std::string& expiry = fields[4];
  const auto [end, error] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), cookie.expires);
  if (error != std::errc() || end != expiry.data() + expiry.size() || cookie.expires < 0) return std::nullopt;
  // The subdomain flag and the leading dot say the same thing; keep the form the browser uses.
  if (fields[1] == "TRUE" && !cookie.domain.empty() && cookie.domain[0] != '.') cookie.domain = "." + cookie.domain;
  // A dot with the flag saying "this host only" contradicts itself, and libcurl drops the dot on
  // reading: such a line would come back as another cookie.
  if (fields[1] != "TRUE" && !cookie.domain.empty() && cookie.domain[0] == '.') return std::nullopt;
  if (!NetscapeCookieLine(cookie)) return std::nullopt;
  return cookie;
}

}  // namespace velkado
