#include "analysis/page_config.h"

#include "analysis/script_json.h"
#include "analysis/script_scan.h"

namespace velkado {
namespace {

constexpr std::u16string_view kPageConfig = u"pageConfig";
constexpr std::u16string_view kProduct = u"product";
constexpr std::u16string_view kImageList = u"imageList";
constexpr std::size_t npos = std::u16string_view::npos;
// The object is defined before the scripts that use it; a page naming it more often than this
// before the definition is not read to its end.
constexpr int kMaxPlacesTried = 64;

bool IsKeyCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
}

// Where the value of `key` starts among the members of the object literal opening at `open`;
// npos when the object has no such member or cannot be read up to it.
std::size_t MemberValue(std::u16string_view text, std::size_t open, std::u16string_view key) {
  std::size_t pos = open + 1;
  while (true) {
    pos = SkipBlank(text, pos);
    if (pos >= text.size() || text[pos] == u'}') return npos;
    std::u16string_view name;
    if (text[pos] == u'\'' || text[pos] == u'"') {
      const std::size_t end = StringEnd(text, pos);
      if (end == npos) return npos;
      name = text.substr(pos + 1, end - pos - 2);
      pos = end;
    } else {
      const std::size_t from = pos;
      while (pos < text.size() && IsKeyCharacter(text[pos])) ++pos;
      if (pos == from) return npos;
      name = text.substr(from, pos - from);
    }
    pos = SkipBlank(text, pos);
    if (pos >= text.size() || text[pos] != u':') return npos;
    pos = SkipBlank(text, pos + 1);
    if (name == key) return pos;
    const std::size_t end = ValueEnd(text, pos);
    if (end >= text.size() || text[end] != u',') return npos;  // the object ends without the key
    pos = end + 1;
  }
}

// Where pageConfig's object literal opens (`pageConfig = {`); npos when the page has none.
std::size_t PageConfigObject(std::u16string_view page) {
  int tried = 0;
  for (std::size_t at = page.find(kPageConfig); at != npos && tried < kMaxPlacesTried;
       at = page.find(kPageConfig, at + 1), ++tried) {
    if (at > 0 && IsKeyCharacter(page[at - 1])) continue;  // "window.pageConfig" is the same object
    std::size_t pos = SkipBlank(page, at + kPageConfig.size());
    if (pos >= page.size() || page[pos] != u'=' || (pos + 1 < page.size() && page[pos + 1] == u'=')) continue;
    pos = SkipBlank(page, pos + 1);
    if (pos < page.size() && page[pos] == u'{') return pos;
  }
  return npos;
}

}  // namespace

std::u16string_view PageConfigProductField(std::u16string_view page, std::u16string_view key) {
  const std::size_t config = PageConfigObject(page);
  if (config == npos) return {};
  const std::size_t product = MemberValue(page, config, kProduct);
  if (product == npos || product >= page.size() || page[product] != u'{') return {};
  const std::size_t value = MemberValue(page, product, key);
  if (value == npos) return {};
  std::size_t end = ValueEnd(page, value);
  if (end == npos) return {};
  while (end > value && (page[end - 1] == u' ' || page[end - 1] == u'\t' || page[end - 1] == u'\r' ||
                         page[end - 1] == u'\n')) {
    --end;
  }
  return page.substr(value, end - value);
}

std::vector<std::u16string> PageConfigImageList(std::u16string_view page) {
  const std::u16string_view value = PageConfigProductField(page, kImageList);
  if (value.empty() || value.front() != u'[') return {};
  const auto list = ParseScriptJson(value);
  return list ? JsonStringsAt(*list, {}) : std::vector<std::u16string>();
}

}  // namespace velkado
