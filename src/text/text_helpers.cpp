/*
 * Edits text by finding positions first and changing or copying afterwards; a marker that is not
 * found shows as -1 or an empty result. ReplaceList splits its lists with SplitText and gives each
 * pair of items to ReplaceAll, which DecodeHtmlEntities also runs once per entity, so later
 * replacements see the results of earlier ones. Nothing is kept between calls.
 */
#include "text/text_helpers.h"

#include <algorithm>
#include <cstdio>

namespace velkado {
namespace {

int Position(std::size_t pos) { return static_cast<int>(pos); }

std::u16string FromAscii(const char* text, std::size_t length) { return std::u16string(text, text + length); }

// A-Z to a-z, every other unit as it is: the one folding of FoldAz and EqualFoldingAz, free of locale.
template <typename Char>
Char FoldLetter(Char c) {
    // Bytes of multi-byte UTF-8 characters lie outside A-Z whether char is signed or not, so they
    // pass unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

std::size_t CountOf(const std::u16string& text, char16_t c) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace

int CutFront(std::u16string& text, const std::u16string& marker, bool dropMarker) {
    std::size_t pos = text.find(marker);
    if (pos == std::u16string::npos) return -1;
    text.erase(0, dropMarker ? pos + marker.size() : pos);
    return Position(pos);
}

int CutBack(std::u16string& text, const std::u16string& marker) {
    std::size_t pos = text.find(marker);
    if (pos == std::u16string::npos) return -1;
    // An empty marker is found at 0, which empties the text.
    text.resize(pos);
    return Position(pos);
}

std::u16string TextBetween(std::u16string& text, const std::u16string& begin, const std::u16string& end,
                           unsigned flags) {
    // Positions first, so that neither the text nor its rest is copied.
    std::u16string result;
    // Stays 0 when `begin` is missing, so the erase below takes nothing.
    std::size_t consumed = 0;
    std::size_t pos = text.find(begin);
    if (pos != std::u16string::npos) {
        consumed = pos + begin.size();
        // Searching behind `begin` lets both markers be the same, such as two quotes.
        std::size_t q = text.find(end, consumed);
        if (q != std::u16string::npos) result = text.substr(consumed, q - consumed);
        else if ((flags & 2u) != 0) result = text.substr(consumed);
    }
    // The result itself stays in the text: "a[b]c[d]" with "[" and "]" returns "b" and leaves
    // "b]c[d]", so the next call returns "d".
    if ((flags & 1u) != 0) text.erase(0, consumed);
    return result;
}

std::u16string TextBetween(const std::u16string& text, const std::u16string& begin, const std::u16string& end) {
    std::size_t pos = text.find(begin);
    if (pos == std::u16string::npos) return {};
    pos += begin.size();
    std::size_t q = text.find(end, pos);
    return q == std::u16string::npos ? std::u16string() : text.substr(pos, q - pos);
}

int SplitText(const std::u16string& text, const std::u16string& separator, std::vector<std::u16string>& parts) {
    parts.clear();
    // An empty separator occurs nowhere here: searching for it would never advance.
    if (separator.empty()) return 0;
    std::size_t start = 0;
    std::size_t pos;
    while ((pos = text.find(separator, start)) != std::u16string::npos) {
        parts.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    if (parts.empty()) return 0;
    // The rest counts even when empty: "a|b|" gives "a", "b" and "", and returns 2.
    parts.push_back(text.substr(start));
    return Position(parts.size() - 1);
}

void ReplaceList(std::u16string& target, const std::u16string& fromList, const std::u16string& toList) {
    // Without a bar SplitText would give no pieces and the loop below would replace nothing, so
    // single items go straight to ReplaceAll.
    if (CountOf(fromList, u'|') != CountOf(toList, u'|') || CountOf(fromList, u'|') == 0) {
        ReplaceAll(target, fromList, toList);
        return;
    }
    std::vector<std::u16string> from;
    std::vector<std::u16string> to;
    SplitText(fromList, u"|", from);
    SplitText(toList, u"|", to);
    // Equal counts keep to[i] in range. The pairs work on the same text in turn: "a|b" to "b|c"
    // turns "a" into "c".
    for (std::size_t i = 0; i < from.size(); ++i) ReplaceAll(target, from[i], to[i]);
}

void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to) {
    if (from.empty()) return;
    std::size_t pos = text.find(from);
    if (pos == std::u16string::npos) return;
    // A second text saves moving the tail at every match. The search goes on in the old text, so
    // replacing "a" by "aa" comes to an end.
    std::u16string out;
    out.reserve(text.size());
    std::size_t start = 0;
    do {
        out.append(text, start, pos - start);
        out.append(to);
        start = pos + from.size();
    } while ((pos = text.find(from, start)) != std::u16string::npos);
    out.append(text, start, std::u16string::npos);
    text = std::move(out);
}

void DecodeHtmlEntities(std::u16string& text) {
    // The order matters: "&amp;" goes before the others, so "&amp;lt;" ends as "<".
    ReplaceAll(text, u"&quot;", u"\"");
    ReplaceAll(text, u"&amp;", u"&");
    ReplaceAll(text, u"&lt;", u"<");
    ReplaceAll(text, u"&gt;", u">");
    // An ordinary space, which IsBlank counts as a blank; U+00A0 it would not.
    ReplaceAll(text, u"&nbsp;", u" ");
    ReplaceAll(text, u"&hellip;", u"\u2026");
    ReplaceAll(text, u"&#39;", u"'");
}

bool EqualFoldingAz(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldLetter(a[i]) != FoldLetter(b[i])) return false;
    }
    return true;
}

std::u16string FoldAz(std::u16string text) {
    for (char16_t& c : text) c = FoldLetter(c);
    return text;
}

std::string FoldAz(std::string text) {
    for (char& c : text) c = FoldLetter(c);
    return text;
}

std::u16string NumberText(long long value) {
    // The longest number, the lowest long long, takes 20 characters.
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%lld", value);
    return FromAscii(buffer, static_cast<std::size_t>(n));
}

std::u16string ZeroPadNumber(long long value, int width) {
    // A negative width left-aligns with blanks, as printf does. The width is bounded so that
    // a corrupt setting cannot ask for gigabytes.
    constexpr int kMaxWidth = 4096;
    width = std::clamp(width, -kMaxWidth, kMaxWidth);
    char buffer[kMaxWidth + 32];
    // The sign counts towards the width: 7 at width 3 gives "007", -7 gives "-07". A number wider
    // than `width` is written in full.
    int n = std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    if (n < 0) return {};
    return FromAscii(buffer, static_cast<std::size_t>(n));
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u3000';
}

std::u16string TrimBlanks(const std::u16string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    // `end` is final by now and bounds this loop, so a text of blanks alone leaves both at 0 and
    // gives an empty result.
    std::size_t begin = 0;
    while (begin < end && IsBlank(text[begin])) ++begin;
    return text.substr(begin, end - begin);
}

}  // namespace velkado
