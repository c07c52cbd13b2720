#include "analysis/script_json.h"

#include "analysis/script_scan.h"
#include "text/code_page.h"

namespace velkado {
namespace {

const nlohmann::json* MemberAt(const nlohmann::json& value, std::initializer_list<std::string_view> path) {
  const nlohmann::json* at = &value;
  for (const std::string_view key : path) {
    if (!at->is_object()) return nullptr;
    const auto found = at->find(key);
    if (found == at->end()) return nullptr;
    at = &*found;
  }
  return at;
}

}  // namespace

std::optional<nlohmann::json> ParseScriptJson(std::u16string_view value) {
  nlohmann::json parsed = nlohmann::json::parse(JsonTextOf(value), nullptr, /*allow_exceptions=*/false,
                                                /*ignore_comments=*/true);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::optional<nlohmann::ordered_json> ParseOrderedScriptJson(std::u16string_view value) {
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(JsonTextOf(value), nullptr, /*allow_exceptions=*/false,
                                                                /*ignore_comments=*/true);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

std::u16string JsonStringAt(const nlohmann::json& value, std::initializer_list<std::string_view> path) {
  const nlohmann::json* at = MemberAt(value, path);
  if (at == nullptr || !at->is_string()) return {};
  return FromUtf8(at->get_ref<const std::string&>());
}

std::vector<std::u16string> JsonStringsAt(const nlohmann::json& value, std::initializer_list<std::string_view> path) {
  std::vector<std::u16string> strings;
  const nlohmann::json* at = MemberAt(value, path);
  if (at == nullptr || !at->is_array()) return strings;
  for (const nlohmann::json& member : *at) {
    if (member.is_string() && !member.get_ref<const std::string&>().empty()) {
      strings.push_back(FromUtf8(member.get_ref<const std::string&>()));
    }
  }
  return strings;
}

}  // namespace velkado
