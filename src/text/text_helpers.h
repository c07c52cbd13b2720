#pragma once
// Cutting, splitting and replacing in page text. Searches are plain, case-sensitive
// substring searches; positions count UTF-16 code units from 0.
#include <string>
#include <vector>

namespace velkado {

// Drops everything before the first `marker` (and the marker too when dropMarker).
// Returns the marker's position, or -1 with `text` unchanged.
int CutFront(std::u16string& text, const std::u16string& marker, bool dropMarker);

// Keeps only what stands before the first `marker`. Returns its position, or -1.
int CutBack(std::u16string& text, const std::u16string& marker);

// Flag bit 0 (1): consume `text` up to and including `begin`.
// Flag bit 1 (2): with `begin` found but `end` missing, return everything after `begin`.
std::u16string TextBetween(std::u16string& text, const std::u16string& begin, const std::u16string& end,
                           unsigned flags);
// The common form (flags 0) on a text that is not consumed.
std::u16string TextBetween(const std::u16string& text, const std::u16string& begin, const std::u16string& end);

// Returns the number of separators; `parts` then holds count + 1 pieces (none when count is 0).
int SplitText(const std::u16string& text, const std::u16string& separator, std::vector<std::u16string>& parts);

// "|"-separated item lists, replaced item by item when both hold the same number of items;
// otherwise the whole `fromList` text is replaced by the whole `toList` text.
void ReplaceList(std::u16string& target, const std::u16string& fromList, const std::u16string& toList);

// Replaces every occurrence of `from` (left to right, not re-scanning replacements). Empty `from` does nothing.
void ReplaceAll(std::u16string& text, const std::u16string& from, const std::u16string& to);

// &quot; &amp; &lt; &gt; &nbsp; &hellip; &#39; in that order, each everywhere.
void DecodeHtmlEntities(std::u16string& text);

// Equal lengths and equal code units with only the letters A-Z folded to a-z.
bool EqualFoldingAz(const std::u16string& a, const std::u16string& b);
// `text` with A-Z turned to a-z and nothing else changed: the key of EqualFoldingAz.
std::u16string FoldAz(std::u16string text);
// The same for bytes (header names, hosts, cookie keys): only A-Z, whatever the locale.
std::string FoldAz(std::string text);

// A blank: space, TAB, CR, LF, VT, FF (the C white-space set) and the ideographic space, which
// texts copied from Chinese pages carry.
bool IsBlank(char16_t c);
// `text` without blanks at either end.
std::u16string TrimBlanks(const std::u16string& text);

// Decimal text of a number, and the same left-padded with zeros to `width` digits ("%0*d").
std::u16string NumberText(long long value);
std::u16string ZeroPadNumber(long long value, int width);

}  // namespace velkado
