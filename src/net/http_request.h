#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

namespace velkado {

// Fetch flags.
constexpr unsigned FETCH_INFLATE_BEFORE_CHECKS = 1;  // pictures: FetchUrl inflates a gzipped body before its tests
constexpr unsigned FETCH_NO_RELOAD = 2;  // without it the request asks every cache on the way to revalidate

// What the caller asks for; owned by the caller and reusable for several calls. No caller of this
// version sends a body or another verb, or reads between markers; they stay as the client's tested
// means for a page source that needs them (a form post, a script's data cut out of a large page).
struct HttpRequest {
  HttpRequest(std::u16string address, std::u16string saveTo, uint32_t timeoutMs)
      : url(std::move(address)), savePath(std::move(saveTo)), readTimeoutMs(timeoutMs), waitTimeoutMs(timeoutMs) {}

  std::u16string url;
  std::u16string verb = u"GET";
  std::u16string extraHeaders;  // header lines separated by CR LF, sent unchanged
  std::string startMarker;      // while reading, drop everything up to and including it
  std::string endMarker;        // while reading, drop it and everything after it, and stop reading
  std::string rejectText;       // FetchUrl does not accept a reply that contains it
  std::u16string savePath;      // file for the reply body; empty keeps it in memory only
  std::string body;             // request body; empty sends none
  uint32_t readTimeoutMs;       // longest wait for each read of the reply
  uint32_t waitTimeoutMs;       // longest wait for each other step (connect, send, reply headers)
  uint32_t minSizeKB = 0;       // 0: no lower limit
  uint32_t maxSizeKB = 0;       // 0: no upper limit
  uint32_t minTextLength = 0;   // FetchUrl accepts only a reply longer than this, in bytes
  bool followRedirects = true;  // false: a redirect is the reply, its Location among rawHeaders
  uint8_t attempts = 1;
  uint8_t retryDelaySec = 1;
  // When it turns true the exchange ends within a moment, nothing is saved and no retry follows.
  const std::atomic<bool>* stopFlag = nullptr;
};

}  // namespace velkado
