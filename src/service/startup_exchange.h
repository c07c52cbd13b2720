#pragma once
// The start-up exchange with the maker's configuration service: the site list for the site
// selector and the service record that announces the newest version.
#include <functional>
#include <string>
#include <vector>

#include "service/service_results.h"

namespace velkado {

class HttpClient;
class RunContext;

struct ServiceSettings {
  std::vector<std::u16string> addresses;  // service addresses, tried in order; none: no exchange
  std::function<void(int)> endProcess;    // ends the process with the given exit code
};

// The program's settings: the configured addresses, and an end that leaves the process at once.
ServiceSettings ProgramServiceSettings(std::vector<std::u16string> addresses);

// Whether a start-up runs the exchange at all. Without one the window is ready at once: no
// splash, no service notice, an empty site list.
inline bool HasServiceExchange(const ServiceSettings& service) { return !service.addresses.empty(); }

// The two-stage fetch alone. True when a complete configuration arrived; otherwise the record
// and the site list are empty and the two numbers tell how far it got.
bool RunServiceExchange(const HttpClient& http, const std::vector<std::u16string>& serviceAddresses,
                        const std::u16string& productCode, ServiceResults& results);

// The start-up thread's body: the exchange, then ConfigLoaded (not waiting), SetSiteList,
// readyFlag 1, then the version check, which may end the process. Without addresses only the
// three middle steps, with an empty site list and no notice. Returns 0.
int RunStartupExchange(RunContext& context, const ServiceSettings& service, ServiceResults& results);

}  // namespace velkado
