#include "analysis/json_reply.h"

#include "analysis/script_json.h"
#include "analysis/script_scan.h"

namespace velkado {
namespace {

bool IsCallbackCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'$' || c == u'.';
}

}  // namespace

std::optional<nlohmann::json> ParseJsonReply(std::u16string_view reply) {
  std::size_t pos = SkipBlank(reply, 0);
  if (pos >= reply.size()) return std::nullopt;
  if (reply[pos] != u'{') {
    // callback({...}) with an optional ";" after it
    while (pos < reply.size() && IsCallbackCharacter(reply[pos])) ++pos;
    pos = SkipBlank(reply, pos);
    if (pos >= reply.size() || reply[pos] != u'(') return std::nullopt;
    const std::size_t end = BracketedEnd(reply, pos);
    if (end == std::u16string_view::npos) return std::nullopt;
    reply = reply.substr(pos + 1, end - pos - 2);
  }
  auto parsed = ParseScriptJson(reply);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

}  // namespace velkado
