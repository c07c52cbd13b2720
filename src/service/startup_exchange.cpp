#include "service/startup_exchange.h"

#include <cstdio>
#include <cstdlib>

#include "core/run_context.h"
#include "core/window_ops.h"
#include "service/service_fetch.h"
#include "service/service_markers.h"
#include "service/service_query.h"
#include "service/service_texts.h"
#include "service/stage_replies.h"
#include "service/version_check.h"
#include "text/random_fraction.h"

namespace velkado {
namespace {

// The listed addresses of one service address, or none when its documents fail.
std::vector<std::u16string> ListedAddresses(const HttpClient& http, const std::u16string& serviceAddress,
                                            const ServiceMarkers& markers) {
  std::u16string reply;
  if (!FetchServiceText(http, StageOneAddress(serviceAddress, RandomFractionText()), reply)) return {};
  std::u16string section = StageOneSection(reply, markers);
  if (section.empty()) return {};

  // The section holds the list itself, or the address of a document that does.
  std::u16string listText;
  if (section.starts_with(markers.listMark)) {
    listText = std::move(section);
  } else if (!FetchServiceText(http, section, listText)) {
    return {};
  }
  return ListedAddressesIn(listText, markers);
}

// One stage-2 document: true when it gave a 7-field record and a site list.
bool ReadConfiguration(const HttpClient& http, const std::u16string& listedAddress, const std::u16string& productCode,
                       const ServiceMarkers& markers, ServiceResults& results) {
  results.record.clear();
  std::u16string reply;
  const std::u16string address =
      StageTwoAddress(listedAddress, markers.codePlaceholder, productCode, RandomFractionText());
  if (!FetchServiceText(http, address, reply)) return false;
  return ReadStageTwoReply(std::move(reply), markers, results.record, results.siteList);
}

}  // namespace

ServiceSettings ProgramServiceSettings(std::vector<std::u16string> addresses) {
  ServiceSettings settings;
  settings.addresses = std::move(addresses);
  settings.endProcess = [](int code) {
    // Other threads may still be running: leave without running destructors under them.
    std::fflush(nullptr);
    std::_Exit(code);
  };
  return settings;
}

bool RunServiceExchange(const HttpClient& http, const std::vector<std::u16string>& serviceAddresses,
                        const std::u16string& productCode, ServiceResults& results) {
  const ServiceMarkers markers = RevealServiceMarkers();
  results = ServiceResults{};
  std::int32_t n = 0;
  for (const std::u16string& serviceAddress : serviceAddresses) {
    results.serviceNumber = ++n;
    const std::vector<std::u16string> listed = ListedAddresses(http, serviceAddress, markers);
    std::int32_t m = 0;
    for (const std::u16string& listedAddress : listed) {
      results.documentNumber = ++m;
      results.siteList.clear();
      if (ReadConfiguration(http, listedAddress, productCode, markers, results)) return true;
    }
  }
  // A record that came with a rejected document announces nothing.
  results.record.clear();
  results.siteList.clear();
  return false;
}

int RunStartupExchange(RunContext& context, const ServiceSettings& service, ServiceResults& results) {
  const std::u16string productCode = ProductCode();
  const bool exchange = HasServiceExchange(service);
  if (exchange && context.http) {
    RunServiceExchange(*context.http, service.addresses, productCode, results);
  } else {
    results = ServiceResults{};
  }

  WindowOps& window = context.Window();
  window.ConfigLoaded();
  window.SetSiteList(results.siteList);
  context.state.ready = true;
  // Without a service there is no version to compare and no notice to show.
  if (exchange) RunVersionCheck(window, results, service.endProcess);
  return 0;
}

}  // namespace velkado
