// The replies of JD's small interfaces that a product's other picture sets are read from, on any
// bytes: the older play address of the main video.
#include <cstddef>
#include <cstdint>

#include "analysis/main_video.h"
#include "analysis/web_address.h"
#include "fuzz_fields.h"
#include "net/response_text.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Decoded as an interface reply is: UTF-8 when it is, else GBK.
  HttpResponse response;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  const std::u16string reply = GetResponseText(response, TEXT_AUTO);

  for (const char16_t* scheme : {u"https", u""}) {
    const std::u16string play = OlderPlayAddressOfReply(reply, scheme);
    if (!play.empty() && WebSchemeOf(play).empty()) fuzz::Fail("an older play address without a web scheme");
  }
  return 0;
}
