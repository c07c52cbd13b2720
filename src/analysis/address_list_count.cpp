#include "analysis/address_list_count.h"

#include <unordered_set>

#include "analysis/product_address.h"
#include "analysis/typed_address.h"
#include "text/text_helpers.h"

namespace velkado {

AddressListCount CountAddresses(const std::u16string& text) {
  AddressListCount count;
  std::unordered_set<std::u16string> seen;
  for (const FoundLink& link : AddressesIn(text)) {
    ++count.addresses;
    if (!seen.insert(ProductKey(link.found.address)).second) ++count.repeats;
  }
  return count;
}

std::u16string AddressCountText(const AddressListCount& count) {
  if (count.addresses == 0) return u"没有商品网址";
  std::u16string text = u"共" + NumberText(static_cast<long long>(count.addresses)) + u"个商品网址";
  if (count.repeats > 0) text += u"，重复" + NumberText(static_cast<long long>(count.repeats)) + u"个";
  return text;
}

std::u16string AddressListLines(const std::u16string& text) { return JoinAddresses(AddressesIn(text), u'\n'); }

}  // namespace velkado
