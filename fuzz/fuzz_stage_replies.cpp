// The start-up service's replies as they arrive: the stage-1 address section, a list document
// and a stage-2 document, read from the same bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz_fields.h"
#include "net/response_text.h"
#include "service/service_markers.h"
#include "service/stage_replies.h"
#include "service/startup_exchange.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ServiceMarkers markers = RevealServiceMarkers();
  // Decoded as the exchange decodes its replies.
  HttpResponse response;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  const std::u16string reply = GetResponseText(response, TEXT_GUNZIP | TEXT_UTF8);

  const std::u16string section = StageOneSection(reply, markers);
  for (const std::u16string* list : {&section, &reply}) {
    if (ListedAddressesIn(*list, markers).size() > kMaxListedAddresses) fuzz::Fail("too many listed addresses");
  }

  // A site section without "|" is an empty list, never a list of one.
  std::vector<std::u16string> record, sites;
  if (ReadStageTwoReply(reply, markers, record, sites) && (record.size() != 7 || sites.size() == 1))
    fuzz::Fail("a stage-2 reply taken without its seven fields");
  return 0;
}
