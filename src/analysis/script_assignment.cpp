#include "analysis/script_assignment.h"

#include "analysis/script_json.h"
#include "analysis/script_scan.h"

namespace velkado {
namespace {

// A page assigns its data once and names it in a few more places. Each place may cost a scan of
// the rest of the page, so a page made of nothing but the name is not read to its end.
constexpr int kMaxPlacesTried = 64;

bool IsNameCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'$' || c == u'.';
}

// The value assigned at the name found at `at`, or an empty view when no assignment stands there.
std::u16string_view AssignedValueAt(std::u16string_view page, std::size_t at, std::size_t nameSize) {
  if (at > 0 && IsNameCharacter(page[at - 1])) return {};  // a longer name ending the same way
  std::size_t pos = at + nameSize;
  if (pos < page.size() && IsNameCharacter(page[pos])) return {};
  pos = SkipBlank(page, pos);
  if (pos >= page.size() || page[pos] != u'=' || (pos + 1 < page.size() && page[pos + 1] == u'=')) return {};
  pos = SkipBlank(page, pos + 1);
  if (pos < page.size() && page[pos] == u'(') pos = SkipBlank(page, pos + 1);
  if (pos >= page.size() || page[pos] != u'{') return {};
  const std::size_t end = BracketedEnd(page, pos);
  if (end == std::u16string_view::npos) return {};
  return page.substr(pos, end - pos);
}

}  // namespace

namespace {

struct Assignment {
  std::u16string_view text;
  std::optional<nlohmann::json> value;
};

Assignment FindAssignment(std::u16string_view page, std::u16string_view name, std::string_view key) {
  if (name.empty()) return {};
  int tried = 0;
  for (std::size_t at = page.find(name); at != std::u16string_view::npos && tried < kMaxPlacesTried;
       at = page.find(name, at + 1), ++tried) {
    const std::u16string_view value = AssignedValueAt(page, at, name.size());
    if (value.empty()) continue;
    auto parsed = ParseScriptJson(value);
    if (parsed && parsed->is_object() && parsed->contains(key)) return {value, std::move(parsed)};
  }
  return {};
}

}  // namespace

std::optional<nlohmann::json> AssignedJson(std::u16string_view page, std::u16string_view name, std::string_view key) {
  return FindAssignment(page, name, key).value;
}

std::u16string_view AssignedJsonText(std::u16string_view page, std::u16string_view name, std::string_view key) {
  return FindAssignment(page, name, key).text;
}

}  // namespace velkado
