#pragma once
// Product addresses as people paste them: from the desktop shop, from the phone app and from
// share texts with words around the address. They all name one product page, which is fetched at
// its desktop address.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velkado {

// JD International's product pages, read by the same rules as the shop's own.
inline constexpr char16_t kInternationalHost[] = u"npcitem.jd.hk";

// Something found in a text, and the position in the text where it begins.
struct FoundAddress {
  std::size_t at = 0;
  std::u16string address;
};

// The first product a text names, as "<scheme>://item.jd.com/<sku>.html" (for JD International
// "<scheme>://npcitem.jd.hk/<sku>.html"). Found anywhere in the text, after a web scheme, after
// "//", or with no scheme at all:
//   item.jd.com/<sku>.html, npcitem.jd.hk/<sku>.html, item.m.jd.com/product/<sku>.html,
//   item.m.jd.com/ware/view.action?...wareId=<sku>...  (each may end in a query or a fragment)
//   a parameter skuId=<sku>
// The scheme is the one written before the address, else https.
std::optional<FoundAddress> FirstProductIn(const std::u16string& text);

// The first JD short link ("3.cn/<code>") of a text, as an address to fetch.
std::optional<FoundAddress> FirstShortLinkIn(const std::u16string& text);

// Every product and every short link of a text, in the order they stand, each as FirstProductIn
// or FirstShortLinkIn gives it (a product named twice is there twice).
struct FoundLink {
  FoundAddress found;
  bool shortLink = false;
};
std::vector<FoundLink> AddressesIn(const std::u16string& text);
// The links' addresses, in order, with `between` between each two.
std::u16string JoinAddresses(const std::vector<FoundLink>& links, char16_t between);

// The text's first product as above; any text without one comes back unchanged, for the
// retrieval's own checks to judge.
std::u16string DesktopProductAddress(const std::u16string& text);

// True when the address names the host of product pages (the shop's or JD International's).
bool NamesProductHost(const std::u16string& address);

}  // namespace velkado
