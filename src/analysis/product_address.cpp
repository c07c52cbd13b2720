#include "analysis/product_address.h"

#include <string_view>

#include "analysis/page_messages.h"
#include "analysis/web_address.h"

namespace velkado {
namespace {

constexpr std::u16string_view kMobileHost = u"item.m.jd.com";
constexpr std::u16string_view kMobileProductPath = u"/product/";
constexpr std::u16string_view kMobileWarePath = u"/ware/view.action";
constexpr std::u16string_view kWareIdKey = u"wareId=";
constexpr std::u16string_view kPageSuffix = u".html";
// Product numbers have grown from 6 to 14 digits; anything far longer is not one.
constexpr std::size_t kMaxProductIdDigits = 20;

bool IsProductId(std::u16string_view text) {
  if (text.empty() || text.size() > kMaxProductIdDigits) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// "<id>.html" exactly; empty when the text is anything else.
std::u16string_view IdOfPageName(std::u16string_view name) {
  if (!name.ends_with(kPageSuffix)) return {};
  const std::u16string_view id = name.substr(0, name.size() - kPageSuffix.size());
  return IsProductId(id) ? id : std::u16string_view();
}

// The value of wareId among the "&"-separated pairs of a query.
std::u16string_view WareIdOfQuery(std::u16string_view query) {
  while (!query.empty()) {
    const std::size_t amp = query.find(u'&');
    const std::u16string_view pair = query.substr(0, amp);
    if (pair.starts_with(kWareIdKey)) {
      const std::u16string_view id = pair.substr(kWareIdKey.size());
      return IsProductId(id) ? id : std::u16string_view();
    }
    if (amp == std::u16string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

}  // namespace

std::u16string DesktopProductAddress(const std::u16string& address) {
  const std::u16string scheme = WebSchemeOf(address);
  if (scheme.empty()) return address;
  const std::u16string_view rest = std::u16string_view(address).substr(scheme.size() + 3);

  const std::size_t fragmentAt = rest.find(u'#');
  const std::u16string_view beforeFragment = rest.substr(0, fragmentAt);
  const std::size_t queryAt = beforeFragment.find(u'?');
  const std::u16string_view hostAndPath = beforeFragment.substr(0, queryAt);
  const std::u16string_view query =
      queryAt == std::u16string_view::npos ? std::u16string_view() : beforeFragment.substr(queryAt + 1);
  const std::size_t slash = hostAndPath.find(u'/');
  if (slash == std::u16string_view::npos) return address;
  const std::u16string_view host = hostAndPath.substr(0, slash);
  const std::u16string_view path = hostAndPath.substr(slash);

  std::u16string_view id;
  if (host == kMobileHost) {
    if (path.starts_with(kMobileProductPath))
      id = IdOfPageName(path.substr(kMobileProductPath.size()));
    else if (path == kMobileWarePath)
      id = WareIdOfQuery(query);
  } else if (host == productHost && path.size() > 1) {
    id = IdOfPageName(path.substr(1));
  }
  if (id.empty()) return address;
  return scheme + u"://" + productHost + u"/" + std::u16string(id) + std::u16string(kPageSuffix);
}

}  // namespace velkado
