#pragma once
// The variants a product page offers (colour, size, version ...) and the colours they come in.
// JD's galleries differ by colour, not by size, so a product gives one gallery per colour.
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

struct ProductVariant {
  std::u16string sku;
  std::u16string colour;                   // empty when the variant names none
  std::vector<std::u16string> saleValues;  // every sale value, in the entry's order
  std::u16string imagePath;                // the variant's own picture ("jfs/..."), else empty
};

// The desktop page's pageConfig.product.colorSize, in its order: [{"SkuId":…,"Color":"…"}] (2015)
// or [{"版本":"…","skuId":…,"颜色":"…"}] (2018 on). Empty for `{}`, `[]` or none.
std::vector<ProductVariant> DesktopVariants(std::u16string_view page);

// The phone page's _itemOnly.item.newColorSize: sale values under "1", "2", "3" named by saleProp,
// or under named keys.
std::vector<ProductVariant> PhoneVariants(std::u16string_view page);

// Variants of one colour, or one variant when no variant names a colour.
struct ColourGroup {
  std::u16string sku;        // the group's first, or the typed sku when it is in the group
  std::u16string label;      // the colour; for a variant without one its sale values, blank-separated
  std::u16string imagePath;  // the picture of the variant `sku`, else empty
  bool typed = false;        // the group holds the typed sku
};

// The groups in the order their first variants stand.
std::vector<ColourGroup> GroupByColour(const std::vector<ProductVariant>& variants, std::u16string_view typedSku);

// The digits of "<scheme>://item.jd.com/<sku>.html" (or "npcitem.jd.hk"); empty for any other address.
std::u16string SkuOfProductAddress(const std::u16string& address);

}  // namespace velkado
