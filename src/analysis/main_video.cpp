#include "analysis/main_video.h"

#include <nlohmann/json.hpp>

#include "analysis/browser_document.h"
#include "analysis/json_reply.h"
#include "analysis/page_config.h"
#include "analysis/script_assignment.h"
#include "analysis/script_json.h"
#include "analysis/script_scan.h"
#include "analysis/web_address.h"
#include "text/code_page.h"
#include "text/digits.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::u16string_view kItemOnly = u"window._itemOnly";

// Percent-encoding of everything but the unreserved characters, as a query value needs.
std::u16string QueryValue(const std::string& utf8) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string encoded;
  for (const unsigned char c : utf8) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      encoded += static_cast<char16_t>(c);
    } else {
      encoded += u'%';
      encoded += static_cast<char16_t>(kHex[c >> 4]);
      encoded += static_cast<char16_t>(kHex[c & 0x0F]);
    }
  }
  return encoded;
}

std::u16string IdText(const nlohmann::json& value) {
  if (value.is_string()) return TrimBlanks(FromUtf8(value.get_ref<const std::string&>()));
  if (value.is_number_unsigned()) return FromUtf8(std::to_string(value.get<std::uint64_t>()));
  if (value.is_number_integer()) return FromUtf8(std::to_string(value.get<std::int64_t>()));
  return {};
}

// Ids are numbers; "0" or anything else says there is no video.
bool IsVideoId(const std::u16string& id) { return IsAllDigits(id) && id != u"0"; }

// A protocol-relative address takes `scheme`; empty unless the result is an http(s) address.
std::u16string WebAddress(std::u16string address, const std::u16string& scheme) {
  if (address.starts_with(u"//")) address = scheme.empty() ? std::u16string() : scheme + u":" + address;
  return WebSchemeOf(address).empty() ? std::u16string() : address;
}

}  // namespace

std::u16string MainVideoId(std::u16string_view page, GallerySource source) {
  std::u16string id;
  if (source == GallerySource::BrowserDocument) {
    // The gallery's first video, as the page's data call named it: its id, or where it plays from.
    const std::optional<BrowserProduct> product = ReadBrowserDocument(ToUtf8(std::u16string(page)));
    if (!product || product->videos.empty()) return {};
    const std::u16string& first = product->videos.front();
    return HasWebScheme(first) || IsVideoId(first) ? first : std::u16string();
  }
  if (source == GallerySource::PhonePage) {
    const auto itemOnly = AssignedJson(page, kItemOnly, "item");
    if (itemOnly && (*itemOnly)["item"].is_object() && (*itemOnly)["item"].contains("mainVideoId")) {
      id = IdText((*itemOnly)["item"]["mainVideoId"]);
    }
  } else {
    id = TrimBlanks(ScriptStringText(PageConfigProductField(page, u"mainVideoId")));
    if (!IsVideoId(id)) {
      // Pages of 2017 to 2019 hold it one level down: imageAndVideoJson: {"mainVideoId":"…"}, or
      // the same object written as a JSON text in a string.
      const std::u16string object = TrimBlanks(ScriptStringText(PageConfigProductField(page, u"imageAndVideoJson")));
      const auto parsed = object.starts_with(u'{') ? ParseScriptJson(object) : std::nullopt;
      if (parsed && parsed->is_object() && parsed->contains("mainVideoId")) id = IdText((*parsed)["mainVideoId"]);
    }
  }
  return IsVideoId(id) ? id : std::u16string();
}

std::u16string PlayAddressRequest(const std::u16string& videoId, const std::u16string& scheme) {
  const std::string body = R"({"externalLoginType":1,"type":"1","vid":")" + ToUtf8(videoId) + R"(","sceneval":"2"})";
  return scheme + u"://api.m.jd.com/ware/image/getPlayUrl?appid=m_core&functionId=image_getPalyUrl&jsonp=videoUrlCB&body=" +
         QueryValue(body) + u"&appCode=ms0ca95114";
}

std::u16string PlayAddressOfReply(std::u16string_view reply, const std::u16string& scheme) {
  const auto parsed = ParseJsonReply(reply);
  if (!parsed || !parsed->contains("result") || !(*parsed)["result"].is_object()) return {};
  const nlohmann::json& result = (*parsed)["result"];
  if (!result.contains("data") || !result["data"].is_array()) return {};
  std::u16string first, high, original;
  for (const nlohmann::json& entry : result["data"]) {
    const std::u16string address = TrimBlanks(JsonStringAt(entry, {"main_url"}));
    if (address.empty()) continue;
    const std::u16string sharpness = JsonStringAt(entry, {"sharpness"});
    if (first.empty()) first = address;
    if (sharpness == u"high" && high.empty()) high = address;
    if (sharpness == u"yuanhua" && original.empty()) original = address;
  }
  return WebAddress(!original.empty() ? original : !high.empty() ? high : first, scheme);
}

std::u16string OlderPlayAddressRequest(const std::u16string& videoId, const std::u16string& scheme) {
  return scheme + u"://cd.jd.com/tencent/video_v3?vid=" + videoId + u"&type=1&from=1&appid=24";
}

std::u16string OlderPlayAddressOfReply(std::u16string_view reply, const std::u16string& scheme) {
  const auto parsed = ParseJsonReply(reply);
  if (!parsed) return {};
  return WebAddress(TrimBlanks(JsonStringAt(*parsed, {"playUrl"})), scheme);
}

}  // namespace velkado
