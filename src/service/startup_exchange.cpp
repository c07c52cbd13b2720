#include "service/startup_exchange.h"

#include <cstdio>
#include <cstdlib>

#include "core/run_context.h"
#include "core/window_ops.h"
#include "service/service_fetch.h"
#include "service/service_markers.h"
#include "service/service_query.h"
#include "service/service_texts.h"
#include "service/version_check.h"
#include "text/program_key.h"
#include "text/random_fraction.h"
#include "text/string_ctrl.h"

namespace velkado {
namespace {

constexpr std::size_t kRecordFields = 7;

void StripLineBreaks(std::u16string& text) {
  std::erase(text, u'\r');
  std::erase(text, u'\n');
}

// The listed addresses of one service address, or none when its documents fail.
std::vector<std::u16string> ListedAddresses(const HttpClient& http, const std::u16string& serviceAddress,
                                            const ServiceMarkers& markers) {
  std::u16string reply;
  if (!FetchServiceText(http, StageOneAddress(serviceAddress, RandomFractionText()), reply)) return {};
  std::u16string cut = TextBetween(reply, markers.addressStart, markers.addressEnd);
  if (cut.empty()) return {};
  StripLineBreaks(cut);

  // The section holds the list itself, or the address of a document that does.
  std::u16string listText;
  if (cut.starts_with(markers.listMark)) {
    listText = std::move(cut);
  } else if (!FetchServiceText(http, cut, listText)) {
    return {};
  }
  std::u16string list = TextBetween(listText, markers.listStart, markers.listMark);
  StripLineBreaks(list);
  list = RevealProgramText(list);

  std::vector<std::u16string> pieces;
  if (SplitText(list, markers.listSeparator, pieces) == 0) return {};
  pieces.pop_back();  // what follows the last separator is not an address
  if (pieces.size() > kMaxListedAddresses) pieces.resize(kMaxListedAddresses);
  return pieces;
}

// One stage-2 document: true when it gave a 7-field record and a site list.
bool ReadConfiguration(const HttpClient& http, const std::u16string& listedAddress, const std::u16string& productCode,
                       const ServiceMarkers& markers, ServiceResults& results) {
  results.record.clear();
  std::u16string reply;
  const std::u16string address =
      StageTwoAddress(listedAddress, markers.codePlaceholder, productCode, RandomFractionText());
  if (!FetchServiceText(http, address, reply)) return false;

  // The protected payload ends at the first "O", a letter no hex digit uses.
  if (reply.find(u'O', 1) == std::u16string::npos) return false;
  reply.resize(reply.find(u'O'));
  const std::u16string payload = RevealProgramText(reply);

  std::u16string recordText = TextBetween(payload, markers.recordStart, markers.recordEnd);
  ReplaceAll(recordText, u"\\\n", u"\n");
  SplitText(recordText, u"|", results.record);
  if (results.record.size() != kRecordFields) return false;

  const std::u16string sites = TextBetween(payload, markers.sitesStart, markers.sitesEnd);
  if (sites.empty()) return false;
  SplitText(sites, u"|", results.siteList);
  return true;
}

}  // namespace

ServiceSettings BuiltInServiceSettings() {
  ServiceSettings settings;
  settings.addresses = BuiltInServiceAddresses();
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
  if (context.http) {
    RunServiceExchange(*context.http, service.addresses, productCode, results);
  } else {
    results = ServiceResults{};
  }

  WindowOps& window = context.Window();
  window.ConfigLoaded();
  window.SetSiteList(results.siteList);
  context.state.readyFlag = 1;
  RunVersionCheck(window, results, service.endProcess);
  return 0;
}

}  // namespace velkado
