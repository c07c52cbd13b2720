#pragma once
// A configuration service for the start-up exchange's tests, on the loopback server: one scripted
// reply per path, whatever query the program appends.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/loopback_server.h"

namespace velkado::test {

class StubService {
public:
  StubService();

  // "http://127.0.0.1:PORT" + path, as the program's wide text.
  std::u16string Address(std::string_view path) const;
  // 200 with the document's bytes (and any extra header lines, CR LF each).
  void Serve(const std::string& path, std::string document, std::string extraHeaderLines = "");
  void ServeReply(const std::string& path, ScriptedReply reply);
  // The request targets that reached `path` (query included), in arrival order.
  std::vector<std::string> TargetsOf(std::string_view path) const;
  std::vector<ReceivedRequest> Requests() const { return server_.Requests(); }

private:
  mutable std::mutex mutex_;
  std::map<std::string, ScriptedReply, std::less<>> replies_;
  LoopbackServer server_;  // declared last: its threads stop before the replies go
};

// A service record of seven fields with the given version in field 0; field 1 is kUpdatePage.
inline constexpr char16_t kUpdatePage[] = u"https://www.velkado.example/update.htm";
std::vector<std::u16string> Record(const std::u16string& version);
// The seventeen site names of the selector, JD last (entry 16).
std::vector<std::u16string> SiteNames();
// Documents made the way the service_documents tool makes them; a failure fails the test.
std::string StageOne(const std::vector<std::u16string>& listedAddresses);
std::string StageTwo(const std::vector<std::u16string>& record, const std::vector<std::u16string>& sites);

// An http address on 127.0.0.1 where nothing listens: the connection is refused.
std::u16string RefusedAddress(std::string_view path);

// The value of `key` in a request target's query, as sent (still percent-encoded).
std::string QueryValue(std::string_view target, std::string_view key);

}  // namespace velkado::test
