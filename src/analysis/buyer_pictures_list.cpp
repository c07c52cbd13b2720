#include "analysis/buyer_pictures_list.h"

#include <nlohmann/json.hpp>

#include "analysis/json_reply.h"
#include "analysis/script_json.h"
#include "analysis/web_address.h"
#include "text/digits.h"
#include "text/text_helpers.h"

namespace velkado {

std::u16string BuyerPicturesRequest(const std::u16string& sku, int page, const std::u16string& scheme) {
  if (sku.empty() || !IsAllDigits(sku) || scheme.empty() || page < 1) return {};
  return scheme + u"://club.jd.com/discussion/getProductPageImageCommentList.action?productId=" + sku +
         u"&page=" + NumberText(page) + u"&pageSize=10";
}

std::optional<std::vector<std::u16string>> BuyerPicturesOfReply(std::u16string_view reply, const std::u16string& scheme) {
  const auto parsed = ParseJsonReply(reply);
  if (!parsed || !parsed->contains("imgComments") || !(*parsed)["imgComments"].is_object()) return std::nullopt;
  const nlohmann::json& comments = (*parsed)["imgComments"];
  std::vector<std::u16string> pictures;
  // A page past the last has no list, or an empty one.
  if (!comments.contains("imgList") || comments["imgList"].is_null()) return pictures;
  if (!comments["imgList"].is_array()) return std::nullopt;
  for (const nlohmann::json& entry : comments["imgList"]) {
    std::u16string address = TrimBlanks(JsonStringAt(entry, {"imageUrl"}));
    if (address.starts_with(u"//")) address = scheme.empty() ? std::u16string() : scheme + u":" + address;
    if (!WebSchemeOf(address).empty()) pictures.push_back(std::move(address));
  }
  return pictures;
}

}  // namespace velkado
