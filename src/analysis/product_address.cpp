#include "analysis/product_address.h"

#include <string_view>

#include "analysis/page_messages.h"

namespace velkado {
namespace {

constexpr std::u16string_view kShopHost = productHost;
constexpr std::u16string_view kAbroadHost = kInternationalHost;
constexpr std::u16string_view kMobileHost = u"item.m.jd.com";
constexpr std::u16string_view kShortLinkHost = u"3.cn";
constexpr std::u16string_view kMobileProductPath = u"/product/";
constexpr std::u16string_view kMobileWarePath = u"/ware/view.action";
constexpr std::u16string_view kWareIdKey = u"wareId=";
constexpr std::u16string_view kSkuIdKey = u"skuId=";
constexpr std::u16string_view kPageSuffix = u".html";
constexpr std::u16string_view kDefaultScheme = u"https";
// Product numbers have grown from 6 to 14 digits; anything far longer is not one.
constexpr std::size_t kMaxProductIdDigits = 20;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsWordChar(char16_t c) { return IsDigit(c) || IsLetter(c) || c == u'_'; }

// A character that may stand in an address as people paste it. Blanks, quotes, brackets and
// every non-ASCII character (Chinese words and punctuation around a shared link) end one.
bool IsAddressChar(char16_t c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  return std::u16string_view(u"\"'<>()[]{}`|\\^").find(c) == std::u16string_view::npos;
}

// Where an address that is still going on would end: the end of the text, a character no
// address holds, the start of a query or a fragment, or a comma or semicolon that separates it
// from the next one (a spreadsheet's row pasted as it is).
bool EndsAddressPart(std::u16string_view rest) {
  return rest.empty() || !IsAddressChar(rest[0]) || std::u16string_view(u"?#,;").find(rest[0]) != std::u16string_view::npos;
}

// The digits at the start of `text`, when they make a product number that ends there.
std::u16string_view LeadingProductId(std::u16string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  if (n == 0 || n > kMaxProductIdDigits) return {};
  if (n < text.size() && IsWordChar(text[n])) return {};
  return text.substr(0, n);
}

// "<id>.html" at the start of `text`, ending the path; empty when it is anything else.
std::u16string_view PageNameId(std::u16string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDigit(text[n])) ++n;
  if (n == 0 || n > kMaxProductIdDigits || text.substr(n, kPageSuffix.size()) != kPageSuffix) return {};
  if (!EndsAddressPart(text.substr(n + kPageSuffix.size()))) return {};
  return text.substr(0, n);
}

// The value of wareId among the "&"-separated pairs of the query at the start of `text` (which
// runs to the first character no address holds, or a fragment).
std::u16string_view WareIdOfQuery(std::u16string_view text) {
  std::size_t end = 0;
  while (end < text.size() && IsAddressChar(text[end]) && text[end] != u'#') ++end;
  std::u16string_view query = text.substr(0, end);
  while (!query.empty()) {
    const std::size_t amp = query.find(u'&');
    const std::u16string_view pair = query.substr(0, amp);
    if (pair.starts_with(kWareIdKey)) {
      const std::u16string_view id = pair.substr(kWareIdKey.size());
      return id.size() <= kMaxProductIdDigits && LeadingProductId(id).size() == id.size() ? id : std::u16string_view();
    }
    if (amp == std::u16string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

std::u16string LowerAscii(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

// The scheme of a host name that begins at `at`: the web scheme written right before it, https for
// "//" or nothing; empty when the host is no address's start there (it continues a name or a
// path, or follows another scheme).
std::u16string SchemeBeforeHost(std::u16string_view text, std::size_t at) {
  if (at == 0) return std::u16string(kDefaultScheme);
  const char16_t before = text[at - 1];
  if (before == u'/') {
    if (at < 2 || text[at - 2] != u'/') return {};  // a path, not a host
    if (at < 3 || text[at - 3] != u':') return std::u16string(kDefaultScheme);
    std::size_t from = at - 3;
    while (from > 0 && IsLetter(text[from - 1])) --from;
    const std::u16string scheme = LowerAscii(text.substr(from, at - 3 - from));
    return scheme == u"http" || scheme == u"https" ? scheme : std::u16string();
  }
  if (IsWordChar(before) || before == u'.' || before == u'-' || before == u'%' || before == u'@') return {};
  return std::u16string(kDefaultScheme);
}

// The scheme of the address that `at` stands in: the web scheme its run of address characters
// begins with, else https.
std::u16string SchemeOfRun(std::u16string_view text, std::size_t at) {
  std::size_t from = at;
  while (from > 0 && IsAddressChar(text[from - 1])) --from;
  const std::u16string head = LowerAscii(text.substr(from, 8));
  if (head.starts_with(u"https://")) return u"https";
  if (head.starts_with(u"http://")) return u"http";
  return std::u16string(kDefaultScheme);
}

std::u16string PageAddress(const std::u16string& scheme, std::u16string_view host, std::u16string_view id) {
  return scheme + u"://" + std::u16string(host) + u"/" + std::u16string(id) + std::u16string(kPageSuffix);
}

// The product address that begins at `at`, or empty.
std::u16string ProductAt(std::u16string_view text, std::size_t at) {
  const std::u16string_view rest = text.substr(at);
  if (rest.starts_with(kSkuIdKey)) {
    if (at > 0 && IsWordChar(text[at - 1])) return {};
    const std::u16string_view id = LeadingProductId(rest.substr(kSkuIdKey.size()));
    return id.empty() ? std::u16string() : PageAddress(SchemeOfRun(text, at), kShopHost, id);
  }
  for (const std::u16string_view host : {kShopHost, kAbroadHost, kMobileHost}) {
    if (!rest.starts_with(host) || rest.substr(host.size(), 1) != u"/") continue;
    const std::u16string scheme = SchemeBeforeHost(text, at);
    if (scheme.empty()) return {};
    const std::u16string_view path = rest.substr(host.size());
    std::u16string_view id;
    std::u16string_view pageHost = host;
    if (host == kMobileHost) {
      pageHost = kShopHost;
      if (path.starts_with(kMobileProductPath)) {
        id = PageNameId(path.substr(kMobileProductPath.size()));
      } else if (path.starts_with(kMobileWarePath) && path.substr(kMobileWarePath.size(), 1) == u"?") {
        id = WareIdOfQuery(path.substr(kMobileWarePath.size() + 1));
      }
    } else {
      id = PageNameId(path.substr(1));
    }
    return id.empty() ? std::u16string() : PageAddress(scheme, pageHost, id);
  }
  return {};
}

std::u16string ShortLinkAt(std::u16string_view text, std::size_t at) {
  const std::u16string_view rest = text.substr(at);
  if (!rest.starts_with(kShortLinkHost) || rest.substr(kShortLinkHost.size(), 1) != u"/") return {};
  const std::u16string scheme = SchemeBeforeHost(text, at);
  if (scheme.empty()) return {};
  const std::u16string_view path = rest.substr(kShortLinkHost.size() + 1);
  std::size_t n = 0;
  while (n < path.size() && (IsWordChar(path[n]) || path[n] == u'-')) ++n;
  if (n == 0 || !EndsAddressPart(path.substr(n))) return {};
  return scheme + u"://" + std::u16string(kShortLinkHost) + u"/" + std::u16string(path.substr(0, n));
}

template <typename Finder>
std::optional<FoundAddress> FirstIn(const std::u16string& text, Finder find) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsAddressChar(text[at])) continue;
    std::u16string address = find(text, at);
    if (!address.empty()) return FoundAddress{at, std::move(address)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<FoundAddress> FirstProductIn(const std::u16string& text) { return FirstIn(text, ProductAt); }

std::optional<FoundAddress> FirstShortLinkIn(const std::u16string& text) { return FirstIn(text, ShortLinkAt); }

std::u16string JoinAddresses(const std::vector<FoundLink>& links, char16_t between) {
  std::u16string joined;
  for (const FoundLink& link : links) {
    if (!joined.empty()) joined += between;
    joined += link.found.address;
  }
  return joined;
}

std::vector<FoundLink> AddressesIn(const std::u16string& text) {
  std::vector<FoundLink> found;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsAddressChar(text[at])) continue;
    if (std::u16string address = ProductAt(text, at); !address.empty()) {
      found.push_back({{at, std::move(address)}, false});
    } else if (std::u16string link = ShortLinkAt(text, at); !link.empty()) {
      found.push_back({{at, std::move(link)}, true});
    }
  }
  return found;
}

std::u16string DesktopProductAddress(const std::u16string& text) {
  const std::optional<FoundAddress> found = FirstProductIn(text);
  return found ? found->address : text;
}

bool NamesProductHost(const std::u16string& address) {
  return address.find(productHost) != std::u16string::npos || address.find(kInternationalHost) != std::u16string::npos;
}

}  // namespace velkado
