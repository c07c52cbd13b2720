#include "service/service_query.h"

#include "core/site_index.h"
#include "text/text_helpers.h"

namespace velkado {

bool HoldsQuery(const std::u16string& address) { return address.find(u'?', 1) != std::u16string::npos; }

std::u16string StageOneAddress(const std::u16string& serviceAddress, const std::u16string& t) {
  return serviceAddress + (HoldsQuery(serviceAddress) ? u"&" : u"?") + u"f=T&t=" + t;
}

std::u16string StageTwoAddress(const std::u16string& listedAddress, const std::u16string& placeholder,
                               const std::u16string& productCode, const std::u16string& t) {
  std::u16string address = listedAddress;
  ReplaceAll(address, placeholder, productCode);
  address += (HoldsQuery(address) ? u"&" : u"?");
  address += u"f=T&t=" + t + u"&m=&s=" + NumberText(SITE_JD);
  ReplaceAll(address, u".htm?", u".php?");
  return address;
}

}  // namespace velkado
