#pragma once
// The start-up exchange with the maker's configuration service: the site list for the site
// selector and the service record that announces the newest version.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velkado {

class HttpClient;
class RunContext;

// A stage-1 document may list any number of addresses; only this many are tried, so a hostile
// list of unreachable addresses cannot hold the start-up for hours.
inline constexpr std::size_t kMaxListedAddresses = 10;

struct ServiceSettings {
  std::vector<std::u16string> addresses;  // service addresses, tried in order; none: no exchange
  std::function<void(int)> endProcess;    // ends the process with the given exit code
};

// The program's settings: the configured addresses, and an end that leaves the process at once.
ServiceSettings ProgramServiceSettings(std::vector<std::u16string> addresses);

// Whether a start-up runs the exchange at all. Without one the window is ready at once: no
// splash, no service notice, an empty site list.
inline bool HasServiceExchange(const ServiceSettings& service) { return !service.addresses.empty(); }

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

// The two-stage fetch alone. True when a complete configuration arrived; otherwise the record
// and the site list are empty and the two numbers tell how far it got.
bool RunServiceExchange(const HttpClient& http, const std::vector<std::u16string>& serviceAddresses,
                        const std::u16string& productCode, ServiceResults& results);

// The start-up thread's body: the exchange, then ConfigLoaded (not waiting), SetSiteList,
// readyFlag 1, then the version check, which may end the process. Without addresses only the
// three middle steps, with an empty site list and no notice. Returns 0.
int RunStartupExchange(RunContext& context, const ServiceSettings& service, ServiceResults& results);

}  // namespace velkado
