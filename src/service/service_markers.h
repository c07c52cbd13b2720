#pragma once
// The marker texts that cut the service's documents. The build keeps them scrambled; a service
// built to match uses the plain forms (docs/service_exchange.md lists them).
#include <string>

namespace velkado {

struct ServiceMarkers {
  std::u16string addressStart;     // stage 1: the address section
  std::u16string addressEnd;
  std::u16string listMark;         // stage 1: opens an inline list and ends the list section
  std::u16string listStart;        // stage 1: the list section
  std::u16string listSeparator;    // between the listed addresses
  std::u16string codePlaceholder;  // in a listed address: replaced by the product code
  std::u16string recordStart;      // stage 2: the service record
  std::u16string recordEnd;
  std::u16string sitesStart;       // stage 2: the site list
  std::u16string sitesEnd;
};

// The ten markers unscrambled.
ServiceMarkers RevealServiceMarkers();

}  // namespace velkado
