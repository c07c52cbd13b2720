#include "analysis/browser_document.h"

#include <nlohmann/json.hpp>
#include <set>

#include "analysis/description_document.h"
#include "analysis/full_size_picture.h"
#include "analysis/json_reply.h"
#include "analysis/script_json.h"
#include "analysis/web_address.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using nlohmann::json;

// A member of an object; null when `value` is no object or has none.
const json& Member(const json& value, const char* key) {
  static const json kNone;
  if (!value.is_object()) return kNone;
  const auto found = value.find(key);
  return found == value.end() ? kNone : *found;
}

// A text of a string or a whole number (sku numbers come as either); empty otherwise.
std::u16string TextOf(const json& value) {
  if (value.is_string()) return FromUtf8(value.get_ref<const std::string&>());
  if (value.is_number_unsigned()) return FromUtf8(std::to_string(value.get<std::uint64_t>()));
  if (value.is_number_integer() && value.get<std::int64_t>() > 0) return FromUtf8(std::to_string(value.get<std::int64_t>()));
  return {};
}

// The data calls' replies hold their parts at the top or under "data".
const json& Area(const json& reply, const char* key) {
  const json& top = Member(reply, key);
  return top.is_null() ? Member(Member(reply, "data"), key) : top;
}

bool IsTrue(const json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) return value.get_ref<const std::string&>() == "true" || value.get_ref<const std::string&>() == "1";
  return false;
}

// Adds a picture's original to `into` unless it is there already.
class PictureSet {
public:
  PictureSet(std::vector<std::u16string>& into, std::u16string scheme) : into_(into), scheme_(std::move(scheme)) {}
  void Add(const std::u16string& address) {
    // The page's pictures are whole addresses; inline data and the like are no picture files.
    if (WebSchemeOf(address).empty() && !address.starts_with(u"//")) return;
    std::u16string original = OriginalPictureAddress(address, scheme_);
    if (!HasWebScheme(original) || !seen_.insert(original).second) return;
    into_.push_back(std::move(original));
  }

private:
  std::vector<std::u16string>& into_;
  std::u16string scheme_;
  std::set<std::u16string> seen_;
};

void ReadWareBusiness(const json& reply, BrowserProduct& product, PictureSet& gallery) {
  if (product.title.empty()) product.title = TextOf(Member(Area(reply, "skuHeadVO"), "skuTitle"));
  if (product.spuId.empty()) product.spuId = TextOf(Member(Area(reply, "wareInfoReadMap"), "realSpuId"));
  for (const json& item : Member(Area(reply, "mainImageVO"), "carouselArea")) {
    std::u16string picture = TextOf(Member(item, "imageUrl"));
    if (picture.empty()) picture = TextOf(Member(item, "bigUrl"));
    gallery.Add(picture);
    for (const json& video : Member(item, "videos")) {
      std::u16string address = TextOf(video);
      for (const char* key : {"url", "videoUrl", "mainUrl", "playUrl", "videoId"}) {
        if (address.empty()) address = TextOf(Member(video, key));
      }
      if (!address.empty()) product.videos.push_back(std::move(address));
    }
  }
  // The colour choice is the dimension titled as one ("颜色", "色系"), else the first.
  const json& dimensions = Member(Area(reply, "colorSizeVO"), "colorSizeList");
  const json* colours = nullptr;
  for (const json& dimension : dimensions) {
    if (!dimension.is_object()) continue;
    if (TextOf(Member(dimension, "title")).find(u'色') != std::u16string::npos) {
      colours = &dimension;
      break;
    }
    if (colours == nullptr) colours = &dimension;
  }
  if (colours != nullptr && product.variants.empty()) {
    for (const json& button : Member(*colours, "buttons")) {
      ProductVariant variant;
      variant.sku = TextOf(Member(button, "skuId"));
      if (variant.sku.empty() && Member(button, "skuList").is_array() && !Member(button, "skuList").empty())
        variant.sku = TextOf(Member(button, "skuList")[0]);
      variant.colour = TextOf(Member(button, "text"));
      if (variant.sku.empty() || variant.colour.empty()) continue;
      variant.saleValues = {variant.colour};
      variant.imagePath = TextOf(Member(button, "fullImageUrl"));
      product.variants.push_back(std::move(variant));
    }
  }
  for (const json& attribute : Member(Area(reply, "productAttributeVO"), "attributes")) {
    std::u16string name = TextOf(Member(attribute, "labelName"));
    if (!name.empty()) product.attributes.emplace_back(std::move(name), TextOf(Member(attribute, "labelValue")));
  }
  if (IsTrue(Member(Area(reply, "pageConfigVO"), "isOver"))) {
    product.offShelf = true;
    product.offShelfTip = TextOf(Member(Area(reply, "itemOverVO"), "itemOverTip"));
  }
}

void ReadDescriptionReply(const std::u16string& body, const std::u16string& scheme, PictureSet& description) {
  if (const std::optional<json> reply = ParseJsonReply(body)) {
    const json& content = Member(Member(*reply, "data"), "graphicContent");
    const json& html = content.is_null() ? Member(*reply, "graphicContent") : content;
    if (html.is_string()) {
      for (const std::u16string& picture : DescriptionPictures(TextOf(html), scheme)) description.Add(picture);
    }
    return;
  }
  // The phone description page itself.
  for (const std::u16string& picture : GraphextPictures(body, scheme)) description.Add(picture);
}

}  // namespace

DataCall DataCallOf(std::u16string_view address) {
  if (address.find(u"wareBusiness") != std::u16string_view::npos) return DataCall::WareBusiness;
  if (address.find(u"getWareGraphic") != std::u16string_view::npos) return DataCall::WareGraphic;
  if (address.find(u"graphext") != std::u16string_view::npos) return DataCall::Graphext;
  return DataCall::None;
}

BrowserDocumentPage BrowserDocumentPageOf(std::string_view document) {
  const json root = json::parse(document.begin(), document.end(), nullptr, false);
  return {TextOf(Member(root, "url")), TextOf(Member(root, "html"))};
}

std::optional<ProductListPage> ReadBrowserListPage(std::string_view document) {
  const json root = json::parse(document.begin(), document.end(), nullptr, false);
  if (!root.is_object() || !Member(root, "html").is_string()) return std::nullopt;
  return ReadProductListPage(TextOf(Member(root, "html")), TextOf(Member(root, "url")));
}

std::optional<BrowserProduct> ReadBrowserDocument(std::string_view document) {
  const json root = json::parse(document.begin(), document.end(), nullptr, false);
  if (!root.is_object()) return std::nullopt;
  BrowserProduct product;
  product.url = TextOf(Member(root, "url"));
  std::u16string scheme = WebSchemeOf(product.url);
  if (scheme.empty()) scheme = u"https";
  PictureSet gallery(product.gallery, scheme);
  PictureSet description(product.descriptionPictures, scheme);

  for (const json& kept : Member(root, "replies")) {
    const json& body = Member(kept, "body");
    switch (DataCallOf(TextOf(Member(kept, "url")))) {
      case DataCall::WareBusiness:
        if (body.is_object()) {
          ReadWareBusiness(body, product, gallery);
        } else if (const std::optional<json> reply = ParseJsonReply(TextOf(body))) {
          ReadWareBusiness(*reply, product, gallery);
        }
        break;
      case DataCall::WareGraphic:
      case DataCall::Graphext:
        ReadDescriptionReply(body.is_object() ? FromUtf8(body.dump()) : TextOf(body), scheme, description);
        break;
      case DataCall::None:
        break;
    }
  }

  // What the rendered page showed fills in what the replies left out.
  if (product.title.empty()) product.title = TextOf(Member(root, "title"));
  if (product.gallery.empty()) {
    for (const json& picture : Member(root, "gallery")) gallery.Add(TextOf(picture));
  }
  for (const json& picture : Member(root, "description")) description.Add(TextOf(picture));
  if (product.variants.empty()) {
    for (const json& choice : Member(root, "colours")) {
      ProductVariant variant{TextOf(Member(choice, "sku")), TextOf(Member(choice, "text")), {}, TextOf(Member(choice, "picture"))};
      if (variant.sku.empty() || variant.colour.empty()) continue;
      variant.saleValues = {variant.colour};
      product.variants.push_back(std::move(variant));
    }
  }
  if (product.title.empty() && product.gallery.empty() && product.descriptionPictures.empty() && !product.offShelf)
    return std::nullopt;
  return product;
}

}  // namespace velkado
