#pragma once
// Conversions between UTF-16 text and byte strings in Windows code pages, on glibc iconv.
// Decoding never fails halfway: an invalid or incomplete sequence becomes U+FFFD and
// decoding goes on with the next byte. Encoding writes '?' for a character the code page lacks.
#include <cstddef>
#include <string>

namespace velkado {

constexpr unsigned CP_GBK = 936;
constexpr unsigned CP_BIG5 = 950;
constexpr unsigned CP_EUCKR = 51949;
constexpr unsigned CP_UTF8 = 65001;
// The code page of byte text that names no encoding: the Chinese Windows ANSI code page.
constexpr unsigned CP_LOCAL = CP_GBK;

// The text in GBK; ends at the first zero byte.
std::string ToGbk(const std::u16string& text);
// The text in any of the code pages above; a zero character ends nothing here.
std::string ToCodePage(const std::u16string& text, unsigned codePage);

// The first `length` bytes decoded; empty when nothing decodes; cut at the first zero character.
std::u16string FromCodePage(const char* bytes, std::size_t length, unsigned codePage);
std::u16string FromCodePage(const std::string& bytes, unsigned codePage);

// UTF-8 at the edges (file names, command lines, Qt): lone surrogates and invalid bytes become U+FFFD.
std::string ToUtf8(const std::u16string& text);
std::u16string FromUtf8(const std::string& bytes);

}  // namespace velkado
