#pragma once
// Where a product page names its product and which addresses are product pages. The messages the
// reader and the retrieval show are protected texts (text/protected_texts.txt).
namespace velkado {

// The title is the text between the first MARK_TITLE_BEGIN after the product box and the next
// MARK_TITLE_END; without the box, the first title element of the page.
inline constexpr char16_t MARK_PRODUCT_BOX[] = u"id=\"product-intro";
inline constexpr char16_t MARK_TITLE_BEGIN[] = u"<h1>";
inline constexpr char16_t MARK_TITLE_END[] = u"</";
// Pages since 2017 have no heading there: the name is the text of this element.
inline constexpr char16_t MARK_SKU_NAME[] = u"class=\"sku-name\"";
inline constexpr char16_t MARK_SKU_NAME_END[] = u"</div>";
// The last resort, the page's own title, which carries the shop's suffix.
inline constexpr char16_t MARK_PAGE_TITLE[] = u"<title";
inline constexpr char16_t MARK_PAGE_TITLE_END[] = u"</title>";

// An address holding this anywhere is taken for a product page.
inline constexpr char16_t productHost[] = u"item.jd.com";

// The login site: a page read that ends there was turned away for want of a login.
inline constexpr char16_t kLoginHost[] = u"passport.jd.com";

}  // namespace velkado
