#pragma once
// Sends every http and https request of the process through the loopback server, as the system
// proxy, so pages keep their real host names and nothing leaves the machine. The environment is
// put back at the end.
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "support/loopback_server.h"

namespace velkado::test {

class LoopbackProxy {
 public:
  explicit LoopbackProxy(const LoopbackServer& server) {
    for (const char* name : kNames) saved_.push_back(Get(name));
    const std::string proxy = server.Url("");
    setenv("http_proxy", proxy.c_str(), 1);
    setenv("https_proxy", proxy.c_str(), 1);  // an https address reaches the server too, and fails there
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
  }
  ~LoopbackProxy() {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

 private:
  static constexpr const char* kNames[] = {"http_proxy", "https_proxy", "no_proxy", "NO_PROXY"};
  static std::optional<std::string> Get(const char* name) {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::vector<std::optional<std::string>> saved_;
};

}  // namespace velkado::test
