#include "analysis/script_scan.h"

#include <cstdint>

#include "text/code_page.h"

namespace velkado {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

bool IsQuote(char16_t c) { return c == u'"' || c == u'\'' || c == u'`'; }

bool IsOpening(char16_t c) { return c == u'{' || c == u'[' || c == u'('; }

bool IsClosing(char16_t c) { return c == u'}' || c == u']' || c == u')'; }

// One past a comment starting at `pos`, or `pos` itself when none starts there.
std::size_t CommentEnd(std::u16string_view text, std::size_t pos) {
  if (pos + 1 >= text.size() || text[pos] != u'/') return pos;
  if (text[pos + 1] == u'/') {
    const std::size_t end = text.find(u'\n', pos + 2);
    return end == std::u16string_view::npos ? text.size() : end + 1;
  }
  if (text[pos + 1] == u'*') {
    const std::size_t end = text.find(u"*/", pos + 2);
    return end == std::u16string_view::npos ? text.size() : end + 2;
  }
  return pos;
}

enum class WalkEnd : std::uint8_t {
  FirstBracket,  // one past the bracket that closes the first one opened
  Comma,         // before the first ',' at depth 0
};

// Walks from `pos` over strings, comments and nested brackets until `until`, or before a closing
// bracket at depth 0 (the enclosing value ends there). npos when a string does not close, a
// bracket is closed by another kind or the nesting is too deep; when the text ends first, npos for FirstBracket and text.size() for Comma.
std::size_t Walk(std::u16string_view text, std::size_t pos, WalkEnd until) {
  std::u16string closers;  // the bracket each open one needs, innermost last
  while (pos < text.size()) {
    const char16_t c = text[pos];
    if (IsQuote(c)) {
      pos = StringEnd(text, pos);
      if (pos == std::u16string_view::npos) return pos;
      continue;
    }
    const std::size_t afterComment = CommentEnd(text, pos);
    if (afterComment != pos) {
      pos = afterComment;
      continue;
    }
    if (IsOpening(c)) {
      if (closers.size() == kMaxScriptNesting) return std::u16string_view::npos;
      closers += c == u'{' ? u'}' : c == u'[' ? u']' : u')';
    } else if (IsClosing(c)) {
      if (closers.empty()) return pos;
      if (c != closers.back()) return std::u16string_view::npos;  // "{ ]" is no value
      closers.pop_back();
      if (closers.empty() && until == WalkEnd::FirstBracket) return pos + 1;
    } else if (c == u',' && closers.empty() && until == WalkEnd::Comma) {
      return pos;
    }
    ++pos;
  }
  return until == WalkEnd::FirstBracket ? std::u16string_view::npos : text.size();
}

}  // namespace

std::u16string ScriptStringText(std::u16string_view value) {
  if (value.size() < 2 || (value.front() != u'\'' && value.front() != u'"') || value.back() != value.front()) {
    return std::u16string(value);
  }
  std::u16string text;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == u'\\' && i + 2 < value.size()) ++i;
    text += value[i];
  }
  return text;
}

std::size_t StringEnd(std::u16string_view text, std::size_t pos) {
  const char16_t quote = text[pos];
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    if (text[i] == u'\\') {
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return std::u16string_view::npos;
}

std::size_t SkipBlank(std::u16string_view text, std::size_t pos) {
  while (pos < text.size()) {
    if (IsBlank(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t afterComment = CommentEnd(text, pos);
    if (afterComment == pos) break;
    pos = afterComment;
  }
  return pos;
}

std::size_t BracketedEnd(std::u16string_view text, std::size_t pos) {
  if (pos >= text.size() || !IsOpening(text[pos])) return std::u16string_view::npos;
  return Walk(text, pos, WalkEnd::FirstBracket);
}

std::size_t ValueEnd(std::u16string_view text, std::size_t pos) {
  return Walk(text, pos, WalkEnd::Comma);
}

std::string JsonTextOf(std::u16string_view value) {
  std::u16string json;
  json.reserve(value.size());
  std::size_t pos = 0;
  while (pos < value.size()) {
    const char16_t c = value[pos];
    if (c == u'"') {
      const std::size_t end = StringEnd(value, pos);
      const std::size_t stop = end == std::u16string_view::npos ? value.size() : end;
      json.append(value.substr(pos, stop - pos));
      pos = stop;
      continue;
    }
    if (c == u',') {
      const std::size_t next = SkipBlank(value, pos + 1);
      if (next < value.size() && (value[next] == u'}' || value[next] == u']')) {
        pos = next;
        continue;
      }
    }
    json += c;
    ++pos;
  }
  return ToUtf8(json);
}

}  // namespace velkado
