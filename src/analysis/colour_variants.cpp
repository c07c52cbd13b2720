/*
 * Reads the variants out of a desktop or phone product page and folds them into one group per
 * colour. Both readers cut a JSON text out of the page, parse it with its key order kept and pass
 * the list to VariantsOf; they differ in where the list stands and how the colour's key is found.
 * GroupByColour then works on that list alone. A missing or misshapen list gives an empty result.
 */
#include "analysis/colour_variants.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "analysis/page_config.h"
#include "analysis/product_address.h"
#include "analysis/script_assignment.h"
#include "analysis/script_json.h"
#include "analysis/web_address.h"
#include "text/code_page.h"
#include "text/digits.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr std::u16string_view kItemOnly = u"window._itemOnly";
// Keys are compared exactly, case included, so each spelling in use needs its own entry.
constexpr std::string_view kColourKeys[] = {"颜色", "Color", "color"};
constexpr std::string_view kSkuKeys[] = {"skuId", "SkuId", "skuid"};
constexpr std::string_view kImagePathKey = "imagePath";

// A value as text: strings as they are, whole numbers in decimal (skus come in both forms).
std::u16string TextOf(const OrderedJson& value) {
  if (value.is_string()) return TrimBlanks(FromUtf8(value.get_ref<const std::string&>()));
  // An unsigned number also counts as an integer in nlohmann::json, so this test must come first
  // to keep values above the int64 range whole. Fractions, booleans, null and nested values end as
  // empty text.
  if (value.is_number_unsigned()) return FromUtf8(std::to_string(value.get<std::uint64_t>()));
  if (value.is_number_integer()) return FromUtf8(std::to_string(value.get<std::int64_t>()));
  return {};
}

bool IsOneOf(std::string_view key, const auto& keys) {
  for (const std::string_view known : keys) {
    if (key == known) return true;
  }
  return false;
}

// One entry; `colourKey` names the member that holds the colour where the entry's keys do not say.
ProductVariant VariantOf(const OrderedJson& entry, std::string_view colourKey) {
  ProductVariant variant;
  for (const auto& [key, value] : entry.items()) {
    if (IsOneOf(key, kSkuKeys)) {
      // The first sku that is not empty wins; a blank one leaves room for another spelling of the
      // key.
      if (variant.sku.empty()) variant.sku = TextOf(value);
    } else if (key == kImagePathKey) {
      variant.imagePath = TextOf(value);
    } else if (value.is_string()) {
      std::u16string text = TextOf(value);
      if (text.empty()) continue;
      // The colour is a sale value as well: {"版本":"A","skuId":12,"颜色":"红"} gives sku 12, colour 红
      // and the sale values A, 红. Hence the copy here, before the text is moved away.
      if (variant.colour.empty() && (IsOneOf(key, kColourKeys) || (!colourKey.empty() && key == colourKey))) {
        variant.colour = text;
      }
      variant.saleValues.push_back(std::move(text));
    }
  }
  return variant;
}

std::vector<ProductVariant> VariantsOf(const OrderedJson& list, std::string_view colourKey) {
  std::vector<ProductVariant> variants;
  if (!list.is_array()) return variants;
  for (const OrderedJson& entry : list) {
    if (!entry.is_object()) continue;
    ProductVariant variant = VariantOf(entry, colourKey);
    // Entries without a sku are dropped, so each variant returned has one.
    if (!variant.sku.empty()) variants.push_back(std::move(variant));
  }
  return variants;
}

}  // namespace

std::vector<ProductVariant> DesktopVariants(std::u16string_view page) {
  const std::u16string_view value = PageConfigProductField(page, u"colorSize");
  if (value.empty() || value.front() != u'[') return {};
  const auto list = ParseOrderedScriptJson(value);
  return list ? VariantsOf(*list, {}) : std::vector<ProductVariant>();
}

std::vector<ProductVariant> PhoneVariants(std::u16string_view page) {
  const std::u16string_view text = AssignedJsonText(page, kItemOnly, "item");
  if (text.empty()) return {};
  const auto itemOnly = ParseOrderedScriptJson(text);
  // These checks must precede the lookups: operator[] on a const JSON object is undefined for a
  // key that is absent.
  if (!itemOnly || !itemOnly->contains("item")) return {};
  const OrderedJson& item = (*itemOnly)["item"];
  if (!item.is_object() || !item.contains("newColorSize")) return {};
  // saleProp names the numbered keys: {"1":"颜色","2":"尺码"}.
  std::string colourKey;
  // Without a usable saleProp the key stays empty, and only members named as in kColourKeys give a
  // colour.
  if (item.contains("saleProp") && item["saleProp"].is_object()) {
    for (const auto& [key, name] : item["saleProp"].items()) {
      if (name.is_string() && IsOneOf(name.get_ref<const std::string&>(), kColourKeys)) {
        colourKey = key;
        break;
      }
    }
  }
  return VariantsOf(item["newColorSize"], colourKey);
}

std::vector<ColourGroup> GroupByColour(const std::vector<ProductVariant>& variants, std::u16string_view typedSku) {
  std::vector<ColourGroup> groups;
  // Groups of one colour by that colour (a variant without one is a group alone); a page of many
  // variants must not be searched once per variant.
  std::unordered_map<std::u16string, std::size_t> byColour;
  for (const ProductVariant& variant : variants) {
    const bool typed = variant.sku == typedSku;
    if (!variant.colour.empty()) {
      // Stores the index the new group is about to get, so the push_back below must follow. An
      // index stays valid when the vector grows, a pointer would not. For red, blue, red the map
      // holds red 0 and blue 1, and the third variant finds group 0.
      const auto [known, added] = byColour.try_emplace(variant.colour, groups.size());
      if (!added) {
        ColourGroup& group = groups[known->second];
        if (typed) {
          // The typed sku stands for its colour: its album is the product's own.
          group.sku = variant.sku;
          group.imagePath = variant.imagePath;
          group.typed = true;
        }
        continue;
      }
      groups.push_back({variant.sku, variant.colour, variant.imagePath, typed});
      continue;
    }
    std::u16string label;
    // The blank goes only between values: "A" and "XL" give "A XL".
    for (const std::u16string& value : variant.saleValues) label += (label.empty() ? u"" : u" ") + value;
    groups.push_back({variant.sku, std::move(label), variant.imagePath, typed});
  }
  return groups;
}

std::u16string SkuOfProductAddress(const std::u16string& address) {
  const std::u16string scheme = WebSchemeOf(address);
  if (scheme.empty() || !address.ends_with(u".html")) return {};
  for (const std::u16string_view host : {std::u16string_view(u"item.jd.com"), std::u16string_view(kInternationalHost)}) {
    const std::u16string prefix = scheme + u"://" + std::u16string(host) + u"/";
    if (!address.starts_with(prefix)) continue;
    // The 5 is the length of ".html". The prefix ends in "/", which ".html" does not contain, so
    // the two cannot overlap and the length cannot wrap below zero.
    const std::u16string sku = address.substr(prefix.size(), address.size() - prefix.size() - 5);
    return IsAllDigits(sku) ? sku : std::u16string();
  }
  return {};
}

}  // namespace velkado
