#include "net/response_text.h"

#include <string_view>

#include "net/gzip.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// Narrows the view; the text itself is never copied.
void TrimByMarkers(std::string_view& text, const std::string& startMarker, const std::string& endMarker) {
  if (!startMarker.empty()) {
    for (auto p = text.find(startMarker); p != std::string_view::npos; p = text.find(startMarker))
      text.remove_prefix(p + startMarker.size());
  }
  if (!endMarker.empty()) {
    if (auto p = text.find(endMarker); p != std::string_view::npos) text = text.substr(0, p);
  }
}

unsigned ChooseCodePage(const HttpResponse& response, std::string_view bytes, unsigned flags) {
  if (response.rawHeaders.find(u"charset=GBK") != std::u16string::npos) return CP_LOCAL;
  if (flags & TEXT_UTF8) return CP_UTF8;
  if (flags & TEXT_EUCKR) return CP_EUCKR;
  if (flags & TEXT_BIG5) return CP_BIG5;
  if (flags & TEXT_AUTO) return IsUtf8Text(bytes.data(), bytes.size()) ? CP_UTF8 : CP_LOCAL;
  return CP_LOCAL;
}

}  // namespace

std::u16string GetResponseText(const HttpResponse& response, unsigned textFlags) {
  // Pages can be large: the bytes are inflated at most once and decoded once, never copied.
  std::string inflated;
  std::string_view bytes = response.body;
  if ((textFlags & TEXT_GUNZIP) && response.gzipped) {
    inflated = InflateGzip(response.body.data(), response.body.size());
    bytes = inflated;
  }
  // The client cannot trim compressed bytes while reading, so it happens here.
  if (response.gzipped) TrimByMarkers(bytes, response.startMarker, response.endMarker);

  // Both branches end the text at the first zero: the local code page reads the bytes as a
  // zero-terminated string, an explicit one cuts its result at the first zero character.
  const unsigned codePage = ChooseCodePage(response, bytes, textFlags);
  // No code page here has a zero byte inside a character, so cutting first gives the same text
  // without decoding what follows (a bomb of zeros, say).
  bytes = bytes.substr(0, bytes.find('\0'));
  std::u16string text = FromCodePage(bytes.data(), bytes.size(), codePage);
  std::string().swap(inflated);  // not needed past here
  DecodeHtmlEntities(text);
  return text;
}

bool IsUtf8Text(const char* bytes, std::size_t length) {
  if (length == 0) return false;
  int expected = 0;
  bool sawHigh = false;
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x80) sawHigh = true;
    if (expected > 0) {
      if (b < 0x80 || b > 0xBF) return false;
      --expected;
      continue;
    }
    if (b < 0x80) continue;
    if (b <= 0xBF) return false;
    // C0 and C1 could only start a two-byte form of an ASCII character, which no encoder writes;
    // in GBK they lead common characters (蓝 is C0 B6), so a short GBK page would pass for UTF-8.
    if (b <= 0xC1) return false;
    if (b <= 0xDF) expected = 1;
    else if (b <= 0xEF) expected = 2;
    else if (b <= 0xF7) expected = 3;
    else if (b <= 0xFB) expected = 4;
    else if (b <= 0xFD) expected = 5;
    else expected = 4;
  }
  return expected == 0 && sawHigh;
}

}  // namespace velkado
