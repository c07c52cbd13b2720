#include "analysis/product_title.h"

#include <string_view>

#include "analysis/page_messages.h"

namespace velkado {
namespace {

constexpr std::u16string_view kShopNames[] = {u"京东商城", u"京东"};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Tags out: "<" followed by a letter, "/" or "!" up to the next ">". Any other "<" is text, as a
// decoded "&lt;" in a name would be.
std::u16string WithoutTags(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool tagStart = text[i] == u'<' && i + 1 < text.size() &&
                          (IsAsciiLetter(text[i + 1]) || text[i + 1] == u'/' || text[i + 1] == u'!');
    if (tagStart) {
      const std::size_t close = text.find(u'>', i + 1);
      if (close == std::u16string::npos) break;  // an unclosed tag ends the text
      i = close;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::u16string Collapsed(const std::u16string& text) {
  std::u16string out;
  bool space = false;
  for (const char16_t c : text) {
    if (IsSpace(c)) {
      space = !out.empty();
    } else {
      if (space) out += u' ';
      space = false;
      out += c;
    }
  }
  return out;
}

// The text between the first `begin` at or after `from` and the next `end`; empty without both.
// Positions only: the page is not copied.
std::u16string TextAfter(const std::u16string& page, std::size_t from, std::u16string_view begin,
                         std::u16string_view end) {
  const std::size_t at = page.find(begin, from);
  if (at == std::u16string::npos) return {};
  const std::size_t close = page.find(end, at + begin.size());
  if (close == std::u16string::npos) return {};
  return page.substr(at + begin.size(), close - at - begin.size());
}

// The inside of the element whose start tag holds `marker`, up to the next `endTag`.
std::u16string ElementText(const std::u16string& page, const std::u16string& marker, const std::u16string& endTag) {
  const std::size_t at = page.find(marker);
  if (at == std::u16string::npos) return {};
  const std::size_t open = page.find(u'>', at + marker.size());
  if (open == std::u16string::npos) return {};
  const std::size_t close = page.find(endTag, open + 1);
  if (close == std::u16string::npos) return {};
  return page.substr(open + 1, close - open - 1);
}

bool DropSuffix(std::u16string& text, std::u16string_view suffix) {
  if (!std::u16string_view(text).ends_with(suffix)) return false;
  text.erase(text.size() - suffix.size());
  return true;
}

void TrimEnd(std::u16string& text) {
  while (!text.empty() && IsSpace(text.back())) text.pop_back();
}

// "Name【图片 价格 品牌 报价】-京东" -> "Name". Only a title of that form is taken: every page of the
// shop has a title, and the home page's or an error page's must not become an album.
std::u16string NameOfProductTitle(const std::u16string& title) {
  for (const std::u16string_view shop : kShopNames) {
    std::u16string rest = title;
    if (!DropSuffix(rest, shop)) continue;
    TrimEnd(rest);
    if (!DropSuffix(rest, u"-") && !DropSuffix(rest, u"_") && !DropSuffix(rest, u"|")) continue;
    TrimEnd(rest);
    if (rest.empty() || rest.back() != u'】') continue;
    const std::size_t open = rest.rfind(u'【');
    if (open == std::u16string::npos) continue;
    rest.erase(open);
    TrimEnd(rest);
    return rest;
  }
  return {};
}

}  // namespace

std::u16string ProductTitle(const std::u16string& page) {
  // Without the box the whole page is searched.
  const std::size_t box = page.find(MARK_PRODUCT_BOX);
  const std::size_t from = box == std::u16string::npos ? 0 : box + std::u16string_view(MARK_PRODUCT_BOX).size();
  std::u16string title = TextAfter(page, from, MARK_TITLE_BEGIN, MARK_TITLE_END);
  if (!title.empty()) return title;

  title = Collapsed(WithoutTags(ElementText(page, MARK_SKU_NAME, MARK_SKU_NAME_END)));
  if (!title.empty()) return title;

  return NameOfProductTitle(Collapsed(WithoutTags(ElementText(page, MARK_PAGE_TITLE, MARK_PAGE_TITLE_END))));
}

}  // namespace velkado
