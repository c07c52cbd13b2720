#pragma once
#include <cstdint>
#include <string>

namespace velkado {

// Fetch flags.
constexpr unsigned FETCH_INFLATE_BEFORE_CHECKS = 1;  // pictures: FetchUrl inflates a gzipped body before its tests
constexpr unsigned FETCH_NO_RELOAD = 2;    // without it the request asks every cache on the way to revalidate

// What the caller asks for; owned by the caller and reusable for several calls.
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
  uint8_t attempts = 1;
  uint8_t retryDelaySec = 1;
};

// Why an attempt did not give an accepted reply, so that the user can be told.
enum class FetchFailure : uint8_t {
  None,         // the reply was read and accepted, whatever its HTTP status
  BadAddress,   // the address cannot be used; nothing was sent
  NoHost,       // the server's (or the proxy's) name does not resolve
  Refused,      // the server (or the proxy) refused the connection
  Unreachable,  // no connection for another reason (no route, network down)
  TimedOut,     // connecting, sending or a read waited longer than allowed
  Tls,          // the TLS handshake or the server's certificate failed
  TooLarge,     // longer than maxSizeKB
  TooSmall,     // shorter than minSizeKB
  Rejected,     // FetchUrl's text tests refused the reply
  NotSaved,     // the reply could not be written to the file
  Network,      // the transfer broke off otherwise (reset, early close, too many redirects, ...)
};

// What came back; refilled by each attempt.
struct HttpResponse {
  std::u16string rawHeaders;  // status line and headers of the final reply, CR LF separated
  std::string body;           // as received: possibly gzip-compressed, possibly cut by the markers
  std::string startMarker;
  std::string endMarker;
  bool gzipped = false;  // "gzip" occurs anywhere in rawHeaders
  std::u16string finalUrl;  // the address last requested, after redirects
  long statusCode = 0;      // HTTP status of the last reply that came; 0 when none did
  FetchFailure failure = FetchFailure::None;
  std::u16string failureDetail;  // libcurl's own words on a failed transfer, for the curious
};

}  // namespace velkado
