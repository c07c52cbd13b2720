#include "analysis/page_facts.h"

#include <algorithm>
#include <string_view>

#include "analysis/browser_document.h"
#include "analysis/colour_variants.h"
#include "analysis/phone_page.h"
#include "analysis/product_title.h"
#include "analysis/script_assignment.h"
#include "analysis/script_json.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::size_t npos = std::u16string::npos;
constexpr std::size_t kMaxAttributes = 200;  // a page with more is no product page one reads
constexpr std::size_t kMaxValues = 100;      // distinct values of one kind of variant

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The text of an HTML fragment: tags out, entities decoded, blanks collapsed, "名称： 值" closed up.
std::u16string PlainText(std::u16string_view html) {
  std::u16string text;
  for (std::size_t i = 0; i < html.size(); ++i) {
    // A comment may hold tags of its own ("<!--a href=...>关注 -->").
    if (html.substr(i).starts_with(u"<!--")) {
      const std::size_t end = html.find(u"-->", i + 4);
      if (end == std::u16string_view::npos) break;
      i = end + 2;
      continue;
    }
    const bool tag = html[i] == u'<' && i + 1 < html.size() &&
                     (IsAsciiLetter(html[i + 1]) || html[i + 1] == u'/' || html[i + 1] == u'!');
    if (!tag) {
      text += html[i];
      continue;
    }
    const std::size_t close = html.find(u'>', i + 1);
    if (close == std::u16string_view::npos) break;
    i = close;
  }
  DecodeHtmlEntities(text);
  std::u16string out;
  bool blank = false;
  for (const char16_t c : text) {
    if (IsBlank(c)) {
      blank = !out.empty();
      continue;
    }
    if (blank && !out.ends_with(u'：')) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

// The items of every <ul> whose class names "p-parameter-list", as plain lines.
std::vector<std::u16string> ParameterLines(const std::u16string& page, std::u16string& brand) {
  std::vector<std::u16string> lines;
  for (std::size_t at = page.find(u"p-parameter-list"); at != npos; at = page.find(u"p-parameter-list", at + 1)) {
    const std::size_t open = page.rfind(u"<ul", at);
    const std::size_t start = page.find(u'>', at);
    const std::size_t end = page.find(u"</ul>", at);
    if (open == npos || start == npos || end == npos || start > end) continue;
    const bool brandList = std::u16string_view(page).substr(open, at - open).find(u"parameter-brand") != npos;
    for (std::size_t item = page.find(u"<li", start); item != npos && item < end; item = page.find(u"<li", item + 3)) {
      const std::size_t body = page.find(u'>', item);
      if (body == npos || body > end) break;
      std::size_t stop = std::min(page.find(u"</li>", body), end);
      const std::u16string line = PlainText(std::u16string_view(page).substr(body + 1, stop - body - 1));
      if (line.empty() || lines.size() == kMaxAttributes) continue;
      if (brandList && brand.empty() && line.starts_with(u"品牌：")) brand = line.substr(3);
      if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    at = end;
  }
  return lines;
}

// The value of the line "名称：值" among `lines`; empty without one.
std::u16string LineValue(const std::vector<std::u16string>& lines, std::u16string_view name) {
  for (const std::u16string& line : lines) {
    if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == u'：') {
      return line.substr(name.size() + 1);
    }
  }
  return {};
}

// The text between `begin` and the next "<", where the page shows it right after a marker.
std::u16string TextAfterMarker(const std::u16string& page, std::u16string_view marker) {
  const std::size_t at = page.find(marker);
  if (at == npos) return {};
  const std::size_t open = page.find(u'>', at + marker.size());
  if (open == npos) return {};
  const std::size_t close = page.find(u'<', open);
  if (close == npos) return {};
  return PlainText(std::u16string_view(page).substr(open + 1, close - open - 1));
}

// The price the desktop page shows in its summary span "price J-p-<sku>"; scripts fill it in later.
std::u16string DesktopPrice(const std::u16string& page) {
  const std::u16string price = TextAfterMarker(page, u"class=\"price J-p-");
  return price.find_first_of(u"0123456789") == npos ? std::u16string() : price;
}

std::u16string VariantsText(const std::vector<ProductVariant>& variants) {
  std::vector<std::vector<std::u16string>> kinds;
  for (const ProductVariant& variant : variants) {
    if (kinds.size() < variant.saleValues.size()) kinds.resize(variant.saleValues.size());
    for (std::size_t i = 0; i < variant.saleValues.size(); ++i) {
      std::vector<std::u16string>& values = kinds[i];
      const std::u16string& value = variant.saleValues[i];
      if (!value.empty() && values.size() < kMaxValues && std::find(values.begin(), values.end(), value) == values.end()) {
        values.push_back(value);
      }
    }
  }
  std::u16string text;
  for (const std::vector<std::u16string>& values : kinds) {
    if (values.empty()) continue;
    if (!text.empty()) text += u"；";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? u"、" : u"") + values[i];
  }
  return text;
}

ProductFacts DesktopFacts(const std::u16string& page) {
  ProductFacts facts;
  facts.title = ProductTitle(page);
  facts.attributes = ParameterLines(page, facts.brand);
  if (facts.brand.empty()) facts.brand = LineValue(facts.attributes, u"品牌");
  facts.shop = LineValue(facts.attributes, u"店铺");
  if (facts.shop.empty()) facts.shop = TextAfterMarker(page, u"shangpin|keycount|product|dianpuname1");
  facts.price = DesktopPrice(page);
  facts.variants = VariantsText(DesktopVariants(page));
  return facts;
}

ProductFacts PhoneFacts(const std::u16string& page) {
  ProductFacts facts;
  facts.title = ReadPhoneProduct(page).title;
  if (const auto item = AssignedJson(page, u"window._itemOnly", "item")) {
    facts.brand = TrimBlanks(JsonStringAt(*item, {"item", "brandName"}));
    facts.shop = TrimBlanks(JsonStringAt(*item, {"item", "shopName"}));
  }
  if (const auto info = AssignedJson(page, u"window._itemInfo", "product")) {
    facts.price = TrimBlanks(JsonStringAt(*info, {"priceFloor", "ext", "jdPrice"}));
    if (facts.shop.empty()) facts.shop = TrimBlanks(JsonStringAt(*info, {"shopInfo", "shopName"}));
  }
  facts.variants = VariantsText(PhoneVariants(page));
  return facts;
}

// What the browser's page gave of the product: its data call's title, attributes and colours.
ProductFacts BrowserFacts(const std::u16string& document) {
  ProductFacts facts;
  const std::optional<BrowserProduct> product = ReadBrowserDocument(ToUtf8(document));
  if (!product) return facts;
  facts.title = product->title;
  for (const auto& [name, value] : product->attributes) {
    if (facts.attributes.size() == kMaxAttributes) break;
    facts.attributes.push_back(name + u"：" + value);
  }
  facts.brand = LineValue(facts.attributes, u"品牌");
  facts.shop = LineValue(facts.attributes, u"店铺");
  facts.variants = VariantsText(product->variants);
  return facts;
}

}  // namespace

ProductFacts ReadProductFacts(const KeptPage& page) {
  switch (page.source) {
    case GallerySource::PhonePage:
      return PhoneFacts(page.text);
    case GallerySource::BrowserDocument:
      return BrowserFacts(page.text);
    case GallerySource::DesktopStrip:
    case GallerySource::DesktopImageList:
      break;
  }
  return DesktopFacts(page.text);
}

}  // namespace velkado
