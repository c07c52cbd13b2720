#pragma once
// Reading the service's replies: what each stage's document says, apart from fetching it.
#include <cstddef>
#include <string>
#include <vector>

#include "service/service_markers.h"

namespace velkado {

// A stage-1 document may list any number of addresses; only this many are tried, so a hostile
// list of unreachable addresses cannot hold the start-up for hours.
inline constexpr std::size_t kMaxListedAddresses = 10;

// The address section of a stage-1 reply without line breaks: the list itself when it starts with
// the list mark, else the address of the document that holds it. Empty when there is none.
std::u16string StageOneSection(const std::u16string& reply, const ServiceMarkers& markers);

// The listed addresses of a list text (a stage-1 section or a list document), at most
// kMaxListedAddresses of them.
std::vector<std::u16string> ListedAddressesIn(const std::u16string& listText, const ServiceMarkers& markers);

// The record and the site list of a stage-2 reply; true when it held a record of seven fields
// and a site list.
bool ReadStageTwoReply(std::u16string reply, const ServiceMarkers& markers, std::vector<std::u16string>& record,
                       std::vector<std::u16string>& siteList);

}  // namespace velkado
