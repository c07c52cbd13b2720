#pragma once
// Replies of JD's small interfaces: JSON, or the same wrapped in a callback, `name({...})` (JSONP).
// Read as JSON, never run.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace velkado {

// The reply's JSON object, with or without its callback; none when it is neither.
std::optional<nlohmann::json> ParseJsonReply(std::u16string_view reply);

}  // namespace velkado
