#pragma once
// The buyers' pictures (买家晒图) of a product: JD's list of the pictures shown in its comments,
// asked for page by page, ten comments' pictures a page. Replies are
// {"imgComments":{"imgList":[{"imageUrl":"//img30.360buyimg.com/shaidan/…"},…]}}, or the same in a
// callback; read as JSON, never run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

// Page `page` (from 1) of the list of product `sku`, with the scheme `scheme`; empty when the sku
// is no number.
std::u16string BuyerPicturesRequest(const std::u16string& sku, int page, const std::u16string& scheme);

// The pictures of one page of the list, in its order, as http(s) addresses (protocol-relative ones
// take `scheme`); empty for a page past the last. None when the reply is no such list.
std::optional<std::vector<std::u16string>> BuyerPicturesOfReply(std::u16string_view reply, const std::u16string& scheme);

// The album of a product's buyers' pictures is named this followed by the product's title, and
// its pictures "晒图_1", "晒图_2" …
inline constexpr char16_t kBuyerAlbumPrefix[] = u"【晒图】";
inline constexpr char16_t kBuyerPictureName[] = u"晒图_";

}  // namespace velkado
