#pragma once
// What the start-up exchange hands to the window: apart from the exchange, so that the files that
// read the service's replies and the version check need not include the exchange that uses them.
#include <cstdint>
#include <string>
#include <vector>

namespace velkado {

// Written by the start-up thread before it notifies the window; read by the window afterwards
// (field 1 when the update link is clicked).
struct ServiceResults {
  // Field 0 the newest version ("#" and notes may follow), field 1 the update page, fields 2 to 6
  // unused. Seven fields after a complete exchange, none otherwise.
  std::vector<std::u16string> record;
  std::vector<std::u16string> siteList;  // names for the site selector, in order
  std::int32_t serviceNumber = 0;        // 1-based index of the service address last tried
  std::int32_t documentNumber = 0;       // 1-based index of the listed address last tried
};

}  // namespace velkado
