// The replies of JD's small interfaces that a product's other picture sets are read from, on any
// bytes: the older play address of the main video, the phone description page, a page of the
// buyers' pictures.
#include <cstddef>
#include <cstdint>

#include <unordered_set>

#include "analysis/buyer_pictures_list.h"
#include "analysis/description_document.h"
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
  std::unordered_set<std::u16string> seen;
  for (const std::u16string& picture : GraphextPictures(reply, u"https")) {
    if (WebSchemeOf(picture).empty()) fuzz::Fail("a description picture without a web scheme");
    if (picture.find(u"/imagetools/") != std::u16string::npos) fuzz::Fail("an interface icon among the pictures");
    if (!seen.insert(picture).second) fuzz::Fail("a description picture twice");
  }
  if (const auto buyers = BuyerPicturesOfReply(reply, u"https")) {
    for (const std::u16string& picture : *buyers) {
      if (WebSchemeOf(picture).empty()) fuzz::Fail("a buyer's picture without a web scheme");
    }
  }
  return 0;
}
