#pragma once
// JSON values out of page scripts, read with nlohmann's parser and never run. Nothing here throws:
// text that is not JSON gives no value, and a field of the wrong kind reads as absent.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

// The value (a script's bracketed value, trailing commas allowed) as JSON; none when it is not.
std::optional<nlohmann::json> ParseScriptJson(std::u16string_view value);

// The same, keeping each object's members in the order the text has them.
std::optional<nlohmann::ordered_json> ParseOrderedScriptJson(std::u16string_view value);

// The string at `path` (object keys, outermost first); empty when absent or not a string.
std::u16string JsonStringAt(const nlohmann::json& value, std::initializer_list<std::string_view> path);

// The strings of the array at `path`, in order, skipping members that are no string or empty.
std::vector<std::u16string> JsonStringsAt(const nlohmann::json& value, std::initializer_list<std::string_view> path);

}  // namespace velkado
