#pragma once
// Data a page's script assigns to a name, as the phone page carries its product:
//   window._itemOnly = ({"item":{...}});
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace velkado {

// The JSON object assigned to `name` ("window._itemOnly"), with or without parentheses around it:
// the first assignment of the page whose value reads as a JSON object with the member `key`
// ("item"), so that a script's text that merely quotes the assignment is passed over. None when
// there is none.
std::optional<nlohmann::json> AssignedJson(std::u16string_view page, std::u16string_view name, std::string_view key);

// The same assignment's value as it stands in the page; empty when there is none.
std::u16string_view AssignedJsonText(std::u16string_view page, std::u16string_view name, std::string_view key);

}  // namespace velkado
