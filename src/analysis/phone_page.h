#pragma once
// The phone page, item.m.jd.com/product/<sku>.html: still served to a plain GET without a login
// when the desktop page is a script shell or a wall. Its product is in two script assignments,
// window._itemOnly = ({"item":{...}}) and window._itemInfo = ({"product":{...}}).
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

// "<scheme>://item.m.jd.com/product/<sku>.html" for a desktop product address
// "<scheme>://item.jd.com/<sku>.html"; empty for any other address.
std::u16string PhonePageAddress(const std::u16string& desktopAddress);

struct PhoneProduct {
  std::u16string title;                // _itemInfo.product.skuName, else _itemOnly.item.skuName
  std::vector<std::u16string> gallery; // _itemOnly.item.image: "jfs/..." paths in gallery order
};

PhoneProduct ReadPhoneProduct(std::u16string_view page);

}  // namespace velkado
