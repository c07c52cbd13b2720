#include "analysis/product_list_page.h"

#include <array>
#include <set>

#include "analysis/web_address.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::size_t npos = std::u16string_view::npos;
// The longest product number taken; JD's are 14 digits today.
constexpr std::size_t kMostDigits = 20;
// Hosts under jd.com that are JD's own pages, not shops.
constexpr std::array<std::u16string_view, 16> kNoShopHosts = {
    u"www", u"item", u"search", u"mall", u"passport", u"cart", u"order", u"home",
    u"list", u"club", u"help", u"re", u"plogin", u"channel", u"pro", u"vip"};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHtmlSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

bool AllDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// "<scheme>://<host>" of a whole address; empty for any other text.
std::u16string OriginOf(const std::u16string& address) {
  const std::u16string scheme = WebSchemeOf(address);
  if (scheme.empty()) return {};
  return address.substr(0, address.find_first_of(u"/?#", scheme.size() + 3));
}

// The path with its query and fragment, from the "/" after the host ("/" put before a query).
std::u16string PathOf(const std::u16string& address) {
  const std::u16string origin = OriginOf(address);
  if (origin.empty()) return {};
  std::u16string path = address.substr(origin.size());
  if (!path.starts_with(u"/")) path.insert(0, u"/");
  return path;
}

// The digits standing at `at`, when a number of at most kMostDigits ends there.
std::u16string DigitsAt(std::u16string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == at || end - at > kMostDigits) return {};
  return std::u16string(text.substr(at, end - at));
}

// A data-sku attribute's value at `at` (just after the name): blanks, "=", blanks, a quote or none, digits.
std::u16string DataSkuValue(std::u16string_view html, std::size_t at) {
  while (at < html.size() && IsHtmlSpace(html[at])) ++at;
  if (at >= html.size() || html[at] != u'=') return {};
  ++at;
  while (at < html.size() && IsHtmlSpace(html[at])) ++at;
  if (at < html.size() && (html[at] == u'"' || html[at] == u'\'')) ++at;
  return DigitsAt(html, at);
}

// A product link's number at `at` (just after "//item.jd.com/"): digits and ".html".
std::u16string ProductLinkNumber(std::u16string_view html, std::size_t at) {
  std::u16string digits = DigitsAt(html, at);
  if (digits.empty() || html.substr(at + digits.size(), 5) != u".html") return {};
  return digits;
}

// The value of attribute `name` in a tag's text (after the tag name, before ">"); empty when absent.
std::u16string AttributeOf(std::u16string_view tag, std::u16string_view name) {
  for (std::size_t at = tag.find(name); at != npos; at = tag.find(name, at + 1)) {
    if (at == 0 || !IsHtmlSpace(tag[at - 1])) continue;
    std::size_t pos = at + name.size();
    while (pos < tag.size() && IsHtmlSpace(tag[pos])) ++pos;
    if (pos >= tag.size() || tag[pos] != u'=') continue;
    ++pos;
    while (pos < tag.size() && IsHtmlSpace(tag[pos])) ++pos;
    if (pos >= tag.size()) return {};
    if (tag[pos] == u'"' || tag[pos] == u'\'') {
      const std::size_t close = tag.find(tag[pos], pos + 1);
      if (close == npos) return {};
      return std::u16string(tag.substr(pos + 1, close - pos - 1));
    }
    std::size_t end = pos;
    while (end < tag.size() && !IsHtmlSpace(tag[end])) ++end;
    return std::u16string(tag.substr(pos, end - pos));
  }
  return {};
}

bool HasClassToken(const std::u16string& classes, std::u16string_view token) {
  std::size_t from = 0;
  while (from < classes.size()) {
    while (from < classes.size() && IsHtmlSpace(classes[from])) ++from;
    std::size_t end = from;
    while (end < classes.size() && !IsHtmlSpace(classes[end])) ++end;
    if (std::u16string_view(classes).substr(from, end - from) == token) return true;
    from = end;
  }
  return false;
}

// `href` made whole against `pageUrl`; empty when it goes nowhere a browser would load.
std::u16string WholeAddress(std::u16string href, const std::u16string& pageUrl) {
  DecodeHtmlEntities(href);
  while (!href.empty() && IsHtmlSpace(href.front())) href.erase(0, 1);
  while (!href.empty() && IsHtmlSpace(href.back())) href.pop_back();
  if (href.empty() || href.starts_with(u"#") || FoldAz(href.substr(0, 11)) == u"javascript:") return {};
  if (!WebSchemeOf(href).empty()) return href;
  const std::u16string scheme = WebSchemeOf(pageUrl);
  if (scheme.empty()) return {};
  if (href.starts_with(u"//")) return scheme + u":" + href;
  const std::u16string origin = OriginOf(pageUrl);
  const std::u16string path = PathOf(pageUrl);
  if (href.starts_with(u"/")) return origin + href;
  const std::u16string base = path.substr(0, path.find_first_of(u"?#"));
  if (href.starts_with(u"?")) return origin + base + href;
  return origin + base.substr(0, base.rfind(u'/') + 1) + href;
}

// The page's next-page link: an <a> of class "pn-next", "next" or "ui-pager-next", or whose text
// is "下一页".
std::u16string NextPageLink(std::u16string_view html, const std::u16string& pageUrl) {
  for (std::size_t at = html.find(u"<a"); at != npos; at = html.find(u"<a", at + 2)) {
    if (at + 2 >= html.size() || !IsHtmlSpace(html[at + 2])) continue;
    const std::size_t close = html.find(u'>', at);
    if (close == npos) break;
    const std::u16string_view tag = html.substr(at + 2, close - at - 2);
    const std::u16string classes = AttributeOf(tag, u"class");
    bool next = HasClassToken(classes, u"pn-next") || HasClassToken(classes, u"next") ||
                HasClassToken(classes, u"ui-pager-next");
    if (!next) {
      const std::size_t end = html.find(u"</a", close);
      const std::u16string_view text = html.substr(close + 1, (end == npos ? html.size() : end) - close - 1);
      next = text.find(u"下一页") != npos;
    }
    if (!next || HasClassToken(classes, u"disabled")) continue;
    std::u16string whole = WholeAddress(AttributeOf(tag, u"href"), pageUrl);
    if (!whole.empty()) return whole;
  }
  return {};
}

}  // namespace

ProductListKind ProductListKindOf(const std::u16string& address) {
  const std::u16string host = WebHostOf(address);
  constexpr std::u16string_view kJd = u".jd.com";
  if (!host.ends_with(kJd)) return ProductListKind::None;
  const std::u16string label = host.substr(0, host.size() - kJd.size());
  const std::u16string path = PathOf(address);
  const std::u16string bare = path.substr(0, path.find_first_of(u"?#"));
  if (label == u"search") {
    return FoldAz(bare) == u"/search" && path.find(u"keyword=") != npos ? ProductListKind::Search : ProductListKind::None;
  }
  if (label.empty() || label.find(u'.') != npos) return ProductListKind::None;
  if (bare.starts_with(u"/view_search-") && bare.ends_with(u".html")) return ProductListKind::Shop;
  if (label == u"mall") {
    constexpr std::u16string_view kIndex = u"/index-";
    const bool home = bare.starts_with(kIndex) && bare.ends_with(u".html") &&
                      AllDigits(std::u16string_view(bare).substr(kIndex.size(), bare.size() - kIndex.size() - 5));
    return home ? ProductListKind::Shop : ProductListKind::None;
  }
  for (const std::u16string_view own : kNoShopHosts) {
    if (label == own) return ProductListKind::None;
  }
  return bare == u"/" || bare == u"/index.html" ? ProductListKind::Shop : ProductListKind::None;
}

ProductListPage ReadProductListPage(std::u16string_view html, const std::u16string& pageUrl) {
  constexpr std::u16string_view kDataSku = u"data-sku";
  constexpr std::u16string_view kLink = u"//item.jd.com/";
  ProductListPage page;
  std::set<std::u16string> seen;
  std::size_t sku = html.find(kDataSku);
  std::size_t link = html.find(kLink);
  while (sku != npos || link != npos) {
    std::u16string number;
    if (link == npos || (sku != npos && sku < link)) {
      // An attribute's name stands after a blank: "data-sku-x" and "xdata-sku" are others.
      if (sku > 0 && IsHtmlSpace(html[sku - 1])) number = DataSkuValue(html, sku + kDataSku.size());
      sku = html.find(kDataSku, sku + kDataSku.size());
    } else {
      number = ProductLinkNumber(html, link + kLink.size());
      link = html.find(kLink, link + kLink.size());
    }
    if (!number.empty() && seen.insert(number).second) page.products.push_back(std::move(number));
  }
  page.nextPage = NextPageLink(html, pageUrl);
  return page;
}

void AddPageProducts(std::vector<std::u16string>& products, const std::vector<std::u16string>& page) {
  std::set<std::u16string> seen(products.begin(), products.end());
  for (const std::u16string& number : page) {
    if (seen.insert(number).second) products.push_back(number);
  }
}

}  // namespace velkado
