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

// An address holding this anywhere is taken for a product page.
inline constexpr char16_t productHost[] = u"item.jd.com";

// The page came but names no product.
inline constexpr char16_t MSG_NO_TITLE[] =
    u"9994FED980A9FEC18FAAE983E9979A5ECCE4B9988FF12CCE98F09FE9FEFBF7CB8AA18F09CD8D34CD9888F3EDFD9394CCE6E193B3"
    u"F7BC898FFBD3E392FD9FEDD8FCF796E19FA4D0E1F648CE93B9F8D9E5879DC3E6DDEA8D9BE38DB4E1EE89A7FAD296878AEA";
// The address box is empty, or its address lacks "http://".
inline constexpr char16_t MSG_ADDRESS_INVALID[] =
    u"8CAE82FC80E38BE897A98EF4F492995ECCE3C19AE488D49897E99786BEE8B09CFD9EDD1E5C4F504D0965140F82848DEBF0E99DD5"
    u"E4DB9B914D41244800191F413C4C62374754663F3C521F060418371A170F0E0D79017E0652473942";
// The address is not on productHost.
inline constexpr char16_t MSG_NOT_PRODUCT_PAGE[] =
    u"9EA7FAA382CFF8ABF4F93BCDFC8C8CFDEDE9EBE99788D49897EB988CADEADDA8B98CC9F8C3EDF489C14ACC91E6F1E8F793B982B4"
    u"FA9F9F949391E396E8F4FED708205D7B69171F6735275A5D195E4C29484A5115097F0676190800601B3D6B6B05213F3427748A8F"
    u"E1C1F8A7F0C89CF6FCD2FDF0";

}  // namespace velkado
