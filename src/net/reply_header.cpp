/*
 * Finds a header by walking the raw header text one line at a time, with nothing parsed beforehand
 * or kept between calls.
 */
#include "net/reply_header.h"

#include "text/text_helpers.h"

namespace velkado {

std::u16string ReplyHeader(const HttpResponse& response, std::u16string_view name) {
  const std::u16string& headers = response.rawHeaders;
  // With the colon included, a search for "Content" cannot match "Content-Type:".
  const std::u16string wanted = FoldAz(std::u16string(name)) + u":";
  // The first line is the status line, never a header.
  std::size_t start = headers.find(u"\r\n");
  while (start != std::u16string::npos) {
    start += 2;
    std::size_t end = headers.find(u"\r\n", start);
    const std::u16string line = headers.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (line.size() >= wanted.size() && FoldAz(line.substr(0, wanted.size())) == wanted) {
      return TrimBlanks(line.substr(wanted.size()));
    }
    // Still at the CR LF, which the loop's += 2 skips; npos after an unterminated last line ends
    // the loop.
    start = end;
  }
  return {};
}

}  // namespace velkado
