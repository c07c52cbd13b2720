#pragma once
// Reading values out of a page's scripts without running them: where a string, a comment or a
// bracketed value ends, so that text inside strings ("});" in a message) never ends a value.
#include <cstddef>
#include <string>
#include <string_view>

namespace velkado {

// Deeper values are refused: no page nests its data this far, and the JSON reader must not be
// handed a tower of brackets.
inline constexpr std::size_t kMaxScriptNesting = 200;

// One past the closing quote of the string literal opening at `pos` (', " or `), a backslash
// escaping the next character; npos when it never closes.
std::size_t StringEnd(std::u16string_view text, std::size_t pos);

// The first position at or after `pos` that is neither white space nor inside a comment.
std::size_t SkipBlank(std::u16string_view text, std::size_t pos);

// One past the bracket that closes the one at `pos` ({, [ or (); npos when it does not close, a
// bracket inside is closed by another kind, or the value nests deeper than kMaxScriptNesting.
std::size_t BracketedEnd(std::u16string_view text, std::size_t pos);

// Where the value that starts at `pos` ends: the first ',' or closing bracket outside strings and
// brackets of its own; text.size() when the text ends first; npos when a string does not close,
// brackets do not match or the value is too deep.
std::size_t ValueEnd(std::u16string_view text, std::size_t pos);

// The text of the script string literal `value` ('…' or "…"), a backslash taking the character
// after it as it is (\' and \/ as pages write them); `value` itself when it is not quoted.
std::u16string ScriptStringText(std::u16string_view value);

// The value as JSON text in UTF-8, with the trailing commas scripts allow (before '}' or ']',
// outside strings) dropped.
std::string JsonTextOf(std::u16string_view value);

}  // namespace velkado
