#include "net/response_text.h"

#include "net/gzip.h"
#include "text/code_page.h"
#include "text/string_ctrl.h"

namespace velkado {
namespace {

void TrimByMarkers(std::string& text, const std::string& startMarker, const std::string& endMarker) {
  if (!startMarker.empty()) {
    for (auto p = text.find(startMarker); p != std::string::npos; p = text.find(startMarker))
      text.erase(0, p + startMarker.size());
  }
  if (!endMarker.empty()) {
    if (auto p = text.find(endMarker); p != std::string::npos) text.erase(p);
  }
}

unsigned ChooseCodePage(const ST_URLRESPONSE& response, const std::string& bytes, unsigned flags) {
  if (response.rawHeaders.find(u"charset=GBK") != std::u16string::npos) return CP_LOCAL;
  if (flags & TEXT_UTF8) return CP_UTF8;
  if (flags & TEXT_EUCKR) return CP_EUCKR;
  if (flags & TEXT_BIG5) return CP_BIG5;
  if (flags & TEXT_AUTO) return IsUtf8Text(bytes.data(), bytes.size()) ? CP_UTF8 : CP_LOCAL;
  return CP_LOCAL;
}

}  // namespace

std::u16string GetResponseText(const ST_URLRESPONSE& response, unsigned textFlags) {
  std::string copy = (textFlags & TEXT_GUNZIP) && response.gzipped
                         ? InflateGzip(response.body.data(), response.body.size())
                         : response.body;
  // The client cannot trim compressed bytes while reading, so it happens here.
  if (response.gzipped) TrimByMarkers(copy, response.startMarker, response.endMarker);

  // Both branches end the text at the first zero: the local code page reads the bytes as a
  // zero-terminated string, an explicit one cuts its result at the first zero character.
  const unsigned codePage = ChooseCodePage(response, copy, textFlags);
  std::u16string text = FromCodePage(copy, codePage);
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
