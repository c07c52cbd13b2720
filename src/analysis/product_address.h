#pragma once
// Product addresses as people paste them: from the desktop shop, from the phone app and from
// shares. They all name one product page, which is fetched at its desktop address.
#include <string>

namespace velkado {

// "<scheme>://item.jd.com/<id>.html", keeping the scheme given, for these forms:
//   <scheme>://item.m.jd.com/product/<id>.html
//   <scheme>://item.m.jd.com/ware/view.action?...wareId=<id>...
//   <scheme>://item.jd.com/<id>.html with a query or a fragment
// (each may end in a query or a fragment). Any other text comes back unchanged, for the
// retrieval's own checks to judge.
std::u16string DesktopProductAddress(const std::u16string& address);

}  // namespace velkado
