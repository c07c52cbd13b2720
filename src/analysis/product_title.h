#pragma once
// Where a product page names its product, for each form the page has had.
#include <string>

namespace velkado {

// The product's name on a decoded product page; empty when the page names none. Tried in turn:
// 1. the first "<h1>" after the product box (or of the page, without a box) up to the next "</",
//    unchanged: the pages of 2014 and before;
// 2. the text of <div class="sku-name">, without inner tags, white space collapsed and trimmed:
//    the pages since 2017;
// 3. the page's <title> when it has the form of a product's title, white space collapsed and
//    trimmed, without the shop's suffix ("【图片 价格 品牌 报价】-京东" and the like).
std::u16string ProductTitle(const std::u16string& page);

}  // namespace velkado
