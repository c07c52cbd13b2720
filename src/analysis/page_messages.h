#pragma once
// Where a product page names its product, which addresses are product pages, and the messages the
// reader and the retrieval show. The messages are kept protected and revealed with the program's
// key when shown; tools/protect_text prints the protected form of a new wording.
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

// The page came but names no product.
inline constexpr char16_t MSG_NO_TITLE[] =
    u"9994FED980A9FEC18FAAE983E9979A5ECCE4B9988FF12CCE98F09FE9FEFBF7CB8AA18F09CD8D34CD9888F3EDFD9394CCE6E193B3"
    u"F7BC898FFBD3E392FD9FEDD8FCF796E19FA4D0E1F648CE93B9F8D9E5879DC3E6DDEA8D9BE38DB4E1EE89A7FAD296878AEA";
// The address box is empty, or its address has neither "http://" nor "https://".
inline constexpr char16_t MSG_ADDRESS_INVALID[] =
    u"8CAE82FC80E38BE897A98EF4F492995ECCE3C19AE488D49897E99786BEE8B09CFD9EDD1E5C4F504D0965140F86DC603427312D5B"
    u"1613170B9A9F9D8F999AF0D580CEACA345443C2C20051F185D5C62460B565E162C592B070B03641E3A6E601F7C7D6E737A573F4155";
// The address is not on productHost.
inline constexpr char16_t MSG_NOT_PRODUCT_PAGE[] =
    u"9EA7FAA382CFF8ABF4F93BCDFC8C8CFDEDE9EBE99788D49897EB988CADEADDA8B98CC9F8C3EDF489C14ACC91E6F1E8F793B982B4"
    u"FA9F9F949391E396E8F4FED708205D7B695E0A67733A4B555A1A426305465357177E0676180B01671A3E6A641367232D26381FFE"
    u"E8F4D6C6FD81B9F8EECC8853CDE8";
// The login site: a page read that ends there was turned away for want of a login.
inline constexpr char16_t kLoginHost[] = u"passport.jd.com";

}  // namespace velkado
