#include "analysis/phone_page.h"

#include "analysis/page_messages.h"
#include "analysis/script_assignment.h"
#include "analysis/script_json.h"
#include "analysis/web_address.h"
#include "text/digits.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::u16string_view kPhoneProductPage = u"item.m.jd.com/product/";
constexpr std::u16string_view kPageSuffix = u".html";
constexpr std::u16string_view kItemOnly = u"window._itemOnly";
constexpr std::u16string_view kItemInfo = u"window._itemInfo";

}  // namespace

std::u16string PhonePageAddress(const std::u16string& desktopAddress) {
  const std::u16string scheme = WebSchemeOf(desktopAddress);
  if (scheme.empty()) return {};
  const std::u16string prefix = scheme + u"://" + productHost + u"/";
  if (!desktopAddress.starts_with(prefix) || !desktopAddress.ends_with(kPageSuffix)) return {};
  const std::u16string_view sku = std::u16string_view(desktopAddress)
                                      .substr(prefix.size(), desktopAddress.size() - prefix.size() - kPageSuffix.size());
  if (!IsAllDigits(sku)) return {};
  return scheme + u"://" + std::u16string(kPhoneProductPage) + std::u16string(sku) + std::u16string(kPageSuffix);
}

PhoneProduct ReadPhoneProduct(std::u16string_view page) {
  PhoneProduct product;
  const auto itemOnly = AssignedJson(page, kItemOnly, "item");
  if (const auto itemInfo = AssignedJson(page, kItemInfo, "product")) {
    product.title = TrimBlanks(JsonStringAt(*itemInfo, {"product", "skuName"}));
  }
  if (itemOnly) {
    if (product.title.empty()) product.title = TrimBlanks(JsonStringAt(*itemOnly, {"item", "skuName"}));
    product.gallery = JsonStringsAt(*itemOnly, {"item", "image"});
  }
  return product;
}

}  // namespace velkado
