// Replies as they come off the wire: inflation in one piece and in two, and the reply text with
// every combination of text flags.
#include <cstddef>
#include <cstdint>

#include "fuzz_fields.h"
#include "net/gzip.h"
#include "net/response_text.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned control = data[0];
  HttpResponse response;
  response.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  response.gzipped = (control & 32) != 0;
  response.rawHeaders = (control & 64) ? u"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\n\r\n"
                                       : u"HTTP/1.1 200 OK\r\n\r\n";
  if (control & 128) {
    response.startMarker = "<h1>";
    response.endMarker = "</";
  }

  constexpr std::size_t cap = std::size_t{1} << 20;
  bool ok = false;
  const std::string whole = InflateGzip(response.body.data(), response.body.size(), &ok, cap);
  if (whole.size() > cap) fuzz::Fail("inflation passed its cap");
  if (whole.size() < cap) {
    // Fed in two pieces, the stream gives the same text.
    GzipInflater inflater;
    std::string pieces;
    const auto sink = [&](const char* p, std::size_t n) {
      pieces.append(p, n);
      return true;
    };
    const std::size_t half = response.body.size() / 2;
    inflater.Feed(response.body.data(), half, sink);
    inflater.Feed(response.body.data() + half, response.body.size() - half, sink);
    if (pieces != whole || inflater.Ended() != ok) fuzz::Fail("inflation in pieces differs");
  }

  const std::u16string text = GetResponseText(response, control & 31);
  if (text.find(u'\0') != std::u16string::npos) fuzz::Fail("reply text holds a zero");
  return 0;
}
