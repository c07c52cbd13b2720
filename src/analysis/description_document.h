#pragma once
// A product's description (商品详情): a document apart from the product page, whose HTML holds
// the description pictures. Replies are {"date":…,"content":"<html>"} or the same as
// showdesc({…}).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/album_record.h"

namespace velkado {

// Where the description document of a product page is, with the scheme `scheme`: the desktop
// page's pageConfig.product.desc ("//d.3.cn/desc/<sku>", "//cd.jd.com/description/channel?…",
// "//api.m.jd.com/description/channel?…"); for a phone page "//d.3.cn/desc/<popPid or realSpuId>"
// of its _itemInfo.product. Empty when the page names none.
std::u16string DescriptionAddress(std::u16string_view page, GallerySource source, const std::u16string& scheme);

// The HTML of a description reply; none when the reply is no description document.
std::optional<std::u16string> DescriptionContent(std::u16string_view reply);

// The pictures of the description HTML in document order, each once: the src and data-lazyload
// of every <img>, and every url(…) of a <style> block or a style attribute; protocol-relative
// addresses take `scheme`. JD's interface icons (paths with "/imagetools/") and anything that is
// no http(s) address are left out.
std::vector<std::u16string> DescriptionPictures(std::u16string_view content, const std::u16string& scheme);

// The description's second route, when its document cannot be read or holds no picture: the
// phone description page of product `sku`, "<scheme>://in.m.jd.com/product/graphext/<sku>.html".
// Empty when the sku is no number.
std::u16string GraphextAddress(const std::u16string& sku, const std::u16string& scheme);

// The pictures of a phone description page in document order, each once: the src and
// data-lazyload of every <img>, and the CSS backgrounds of the description's modules (rules of a
// <style> block whose selector names a ".ssd-…" class, style attributes of elements of such a
// class); the page's own backgrounds are left out. Addresses as in DescriptionPictures.
std::vector<std::u16string> GraphextPictures(std::u16string_view page, const std::u16string& scheme);

}  // namespace velkado
