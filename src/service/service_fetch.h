#pragma once
#include <cstddef>
#include <string>

namespace velkado {

class HttpClient;

// Service documents are small; a reply larger than this on the wire, or after inflation, is not
// a document of ours and is treated as a failed fetch (so a hostile reply cannot exhaust memory
// or keep the start-up reading forever).
inline constexpr std::size_t kServiceReplyLimit = std::size_t{1} << 20;

// One fetch of a service document: one attempt, 20 s time-outs, 1 s pause after a failure, never
// from a cache, decoded as UTF-8. False when it failed; `text` is then empty.
bool FetchServiceText(const HttpClient& http, const std::u16string& address, std::u16string& text);

}  // namespace velkado
