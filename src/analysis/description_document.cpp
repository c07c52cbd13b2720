/*
 * Finds where a product's description is kept and collects the picture addresses in its HTML; the
 * fetching is left to the caller. The usual path is DescriptionAddress, then DescriptionContent on
 * the reply, then DescriptionPictures. GraphextAddress and GraphextPictures serve the phone
 * description page, which is HTML already and needs no unpacking. Both picture functions run
 * PicturesOfHtml, one forward scan that feeds tag attributes and style blocks to a
 * PictureCollector, and differ only in which CSS counts. The scan is tolerant and builds no tree,
 * so an element knows nothing of its parents.
 */
#include "analysis/description_document.h"

#include <unordered_set>

#include "analysis/json_reply.h"
#include "analysis/page_config.h"
#include "analysis/script_assignment.h"
#include "analysis/script_json.h"
#include "analysis/script_scan.h"
#include "analysis/web_address.h"
#include "text/digits.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::size_t npos = std::u16string_view::npos;
constexpr std::u16string_view kItemInfo = u"window._itemInfo";
constexpr std::u16string_view kDescriptionHost = u"//d.3.cn/desc/";
// JD's own interface pictures (buttons, icons) inside descriptions.
constexpr std::u16string_view kInterfaceIcons = u"/imagetools/";

// Folds ASCII letters only, which is enough for tag, attribute and CSS names.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// Only the text is folded, so a needle with a capital letter would never match. A `from` past the
// end gives npos.
std::size_t FindFolded(std::u16string_view text, std::u16string_view lowerNeedle, std::size_t from) {
  if (lowerNeedle.size() > text.size()) return npos;
  for (std::size_t i = from; i + lowerNeedle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < lowerNeedle.size() && Lower(text[i + k]) == lowerNeedle[k]) ++k;
    if (k == lowerNeedle.size()) return i;
  }
  return npos;
}

// An address as a page writes it, made absolute; empty when it is no http(s) address.
std::u16string Absolute(std::u16string address, const std::u16string& scheme) {
  address = TrimBlanks(address);
  // Without a page scheme a protocol-relative address cannot be completed and is given up.
  if (address.starts_with(u"//")) return scheme.empty() ? std::u16string() : scheme + u":" + address;
  return WebSchemeOf(address).empty() ? std::u16string() : address;
}

// The vector keeps the order of first sight and the set tells what was seen. The scheme is held by
// reference, so the string given must outlive the collector.
class PictureCollector {
 public:
  explicit PictureCollector(const std::u16string& scheme) : scheme_(scheme) {}

  void Add(std::u16string_view written) {
    std::u16string address(written);
    DecodeHtmlEntities(address);
    address = Absolute(std::move(address), scheme_);
    if (address.empty() || address.find(kInterfaceIcons) != std::u16string::npos) return;
    // The set takes a copy, as the address itself is moved into the list afterwards.
    if (!seen_.insert(address).second) return;
    pictures_.push_back(std::move(address));
  }

  // Every url(…) of a piece of CSS.
  void AddStyle(std::u16string_view css) {
    for (std::size_t at = FindFolded(css, u"url(", 0); at != npos; at = FindFolded(css, u"url(", at + 4)) {
      std::size_t pos = at + 4;
      while (pos < css.size() && IsBlank(css[pos])) ++pos;
      std::size_t end = npos;
      if (pos < css.size() && (css[pos] == u'"' || css[pos] == u'\'')) {
        // The closing quote is looked for while `pos` is still on the opening one, since that
        // character says which kind to find. Only then does `pos` step onto the address.
        end = css.find(css[pos], pos + 1);
        ++pos;
      } else {
        end = css.find(u')', pos);
      }
      // An address that is never closed ends the reading of this CSS; the pictures found before it
      // stay.
      if (end == npos) return;
      Add(css.substr(pos, end - pos));
    }
  }

  // Empties the collector, so it is called last.
  std::vector<std::u16string> Take() { return std::move(pictures_); }

 private:
  const std::u16string& scheme_;
  std::vector<std::u16string> pictures_;
  std::unordered_set<std::u16string> seen_;  // a long document must not be searched once per picture
};

struct Attribute {
  std::u16string name;  // lower case
  // A view into the HTML with entities still undecoded, valid only as long as that text; empty for
  // an attribute without "=".
  std::u16string_view value;
};

// The attributes of the tag whose name ends at `pos`; `pos` ends one past its ">" (or at the end).
std::vector<Attribute> ReadAttributes(std::u16string_view html, std::size_t& pos) {
  std::vector<Attribute> attributes;
  while (pos < html.size()) {
    while (pos < html.size() && (IsBlank(html[pos]) || html[pos] == u'/')) ++pos;
    if (pos >= html.size()) break;
    if (html[pos] == u'>') {
      ++pos;
      break;
    }
    Attribute attribute;
    while (pos < html.size() && !IsBlank(html[pos]) && html[pos] != u'=' && html[pos] != u'>' && html[pos] != u'/') {
      attribute.name += Lower(html[pos++]);
    }
    // Blanks, "/" and ">" are dealt with above, so the character here is a "=" without a name. It
    // must be stepped over, or the loop would stand still.
    if (attribute.name.empty()) {  // a stray character
      ++pos;
      continue;
    }
    std::size_t after = pos;
    while (after < html.size() && IsBlank(html[after])) ++after;
    if (after < html.size() && html[after] == u'=') {
      pos = after + 1;
      while (pos < html.size() && IsBlank(html[pos])) ++pos;
      // A quoted value may hold ">", so the tag's end cannot be searched for in advance. Without a
      // closing quote the value takes the rest of the text.
      if (pos < html.size() && (html[pos] == u'"' || html[pos] == u'\'')) {
        const std::size_t end = html.find(html[pos], pos + 1);
        const std::size_t stop = end == npos ? html.size() : end;
        attribute.value = html.substr(pos + 1, stop - pos - 1);
        pos = end == npos ? html.size() : end + 1;
      } else {
        // A "/" belongs to an unquoted value, so src=//h/a.jpg is read whole.
        const std::size_t from = pos;
        while (pos < html.size() && !IsBlank(html[pos]) && html[pos] != u'>') ++pos;
        attribute.value = html.substr(from, pos - from);
      }
    }
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// Which CSS backgrounds of a document are pictures: every one (a description document holds
// nothing else), or only those of the description's modules (the phone page around them has
// backgrounds of its own).
enum class CssTaken { All, ModulesOnly };

// The description's modules are styled by class names that begin with this.
constexpr std::u16string_view kModuleClass = u"ssd-";
constexpr std::u16string_view kModuleSelector = u".ssd-";

// The rules of a style block whose selector names a module (inside an @media block too); all of
// it for CssTaken::All.
void AddStyleBlock(PictureCollector& pictures, std::u16string_view css, CssTaken taken) {
  if (taken == CssTaken::All) return pictures.AddStyle(css);
  // Follows the braces without nesting. In "@media x{.ssd-a{background:url(u)}}" the first "{"
  // opens a body that is no module's, the second replaces it with that of .ssd-a, the first "}"
  // hands over that body, and the last "}" finds none open.
  std::size_t selectorFrom = 0;
  std::size_t bodyFrom = npos;  // a rule's body is open
  bool moduleRule = false;
  for (std::size_t at = css.find_first_of(u"{}"); at != npos; at = css.find_first_of(u"{}", at + 1)) {
    if (css[at] == u'{') {
      moduleRule = FindFolded(css.substr(selectorFrom, at - selectorFrom), kModuleSelector, 0) != npos;
      bodyFrom = at + 1;
    } else if (bodyFrom != npos) {
      if (moduleRule) pictures.AddStyle(css.substr(bodyFrom, at - bodyFrom));
      bodyFrom = npos;
    }
    // The next selector starts after whichever brace was just met, so a finished body is never
    // taken for part of it.
    selectorFrom = at + 1;
  }
}

std::vector<std::u16string> PicturesOfHtml(std::u16string_view content, const std::u16string& scheme, CssTaken taken) {
  PictureCollector pictures(scheme);
  std::size_t pos = 0;
  while ((pos = content.find(u'<', pos)) != npos) {
    // Stepping past the "<" first keeps the scan moving when no tag name follows.
    ++pos;
    std::u16string tag;
    while (pos < content.size() && ((content[pos] >= u'a' && content[pos] <= u'z') ||
                                    (content[pos] >= u'A' && content[pos] <= u'Z') ||
                                    (content[pos] >= u'0' && content[pos] <= u'9'))) {
      tag += Lower(content[pos++]);
    }
    if (tag.empty()) continue;  // an end tag, a comment, a lone "<"
    const std::vector<Attribute> attributes = ReadAttributes(content, pos);
    bool module = taken == CssTaken::All;
    // Classes are read in a pass of their own because class may stand after style in the tag. A
    // match anywhere in the value counts, but a parent's class does not carry over to the element.
    for (const Attribute& attribute : attributes) {
      if (attribute.name == u"class" && FindFolded(attribute.value, kModuleClass, 0) != npos) module = true;
    }
    for (const Attribute& attribute : attributes) {
      if (tag == u"img" && (attribute.name == u"src" || attribute.name == u"data-lazyload")) {
        pictures.Add(attribute.value);
      } else if (attribute.name == u"style" && module) {
        std::u16string css(attribute.value);
        // Quotes inside a style attribute may be written as &quot; and must be real quotes before
        // AddStyle looks for them.
        DecodeHtmlEntities(css);
        pictures.AddStyle(css);
      }
    }
    if (tag == u"style") {
      const std::size_t end = FindFolded(content, u"</style", pos);
      const std::size_t stop = end == npos ? content.size() : end;
      AddStyleBlock(pictures, content.substr(pos, stop - pos), taken);
      // Resumes at "</style", so a "<" inside the CSS is not read as a tag. An unclosed block
      // takes the rest of the document.
      pos = stop;
    }
  }
  return pictures.Take();
}

}  // namespace

std::u16string DescriptionAddress(std::u16string_view page, GallerySource source, const std::u16string& scheme) {
  // Sources other than PhonePage are read the desktop way, from pageConfig.
  if (source == GallerySource::PhonePage) {
    const auto itemInfo = AssignedJson(page, kItemInfo, "product");
    if (!itemInfo) return {};
    std::u16string id = TrimBlanks(JsonStringAt(*itemInfo, {"product", "popPid"}));
    // popPid goes first; realSpuId is used only when popPid is missing or blank.
    if (id.empty()) id = TrimBlanks(JsonStringAt(*itemInfo, {"product", "realSpuId"}));
    if (id.empty() || scheme.empty()) return {};
    return scheme + u":" + std::u16string(kDescriptionHost) + id;
  }
  return Absolute(ScriptStringText(PageConfigProductField(page, u"desc")), scheme);
}

std::optional<std::u16string> DescriptionContent(std::u16string_view reply) {
  const auto document = ParseJsonReply(reply);
  // Tested before reading, so that a reply without a "content" string gives none, while an empty
  // "content" is still a description, one without pictures.
  if (!document || !document->contains("content") || !(*document)["content"].is_string()) return std::nullopt;
  return JsonStringAt(*document, {"content"});
}

std::vector<std::u16string> DescriptionPictures(std::u16string_view content, const std::u16string& scheme) {
  return PicturesOfHtml(content, scheme, CssTaken::All);
}

std::u16string GraphextAddress(const std::u16string& sku, const std::u16string& scheme) {
  // The sku becomes part of the path, so nothing but digits is let in.
  if (sku.empty() || !IsAllDigits(sku) || scheme.empty()) return {};
  return scheme + u"://in.m.jd.com/product/graphext/" + sku + u".html";
}

std::vector<std::u16string> GraphextPictures(std::u16string_view page, const std::u16string& scheme) {
  // ModulesOnly, since this HTML is a whole page with backgrounds that are not the description's.
  return PicturesOfHtml(page, scheme, CssTaken::ModulesOnly);
}

}  // namespace velkado
