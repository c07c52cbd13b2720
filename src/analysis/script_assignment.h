#pragma once
// Data a page's script assigns to a name, as the phone page carries its product:
//   window._itemOnly = ({"item":{...}});
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace velkado {

// The JSON value assigned to `name` ("window._itemOnly"), with or without parentheses around
// it; the first assignment of the page whose value reads as JSON. None when there is none.
std::optional<nlohmann::json> AssignedJson(std::u16string_view page, std::u16string_view name);

}  // namespace velkado
