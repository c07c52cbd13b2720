#pragma once
#include <cstdint>
#include <string>

namespace velkado {

// Why an attempt did not give an accepted reply, so that the user can be told.
enum class FetchFailure : uint8_t {
  None,         // the reply was read and accepted, whatever its HTTP status
  BadAddress,   // the address cannot be used; nothing was sent
  NoHost,       // the server's name does not resolve
  NoProxyHost,  // the proxy's name does not resolve
  Refused,      // the server (or the proxy) refused the connection
  Unreachable,  // no connection for another reason (no route, network down)
  TimedOut,     // connecting, sending or a read waited longer than allowed
  Tls,          // the TLS handshake or the server's certificate failed
  ProxyRefused, // the proxy answered the tunnel request with no success (proxyStatus says which)
  Reset,        // the connection was reset or closed before the reply was whole
  Redirects,    // too many redirects
  TooLarge,     // longer than maxSizeKB
  TooSmall,     // shorter than minSizeKB
  Rejected,     // FetchUrl's text tests refused the reply
  NotSaved,     // the reply could not be written to the file (saveError says why)
  Stopped,      // the caller's stop flag ended the exchange
  Network,      // the transfer broke off otherwise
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
  long proxyStatus = 0;     // the proxy's answer to a tunnel request (CONNECT); 0 when none was made
  FetchFailure failure = FetchFailure::None;
  // libcurl's own words on a failed transfer, in English: for a tooltip or a log, never the words
  // a user is told (FetchFailure gives those).
  std::u16string failureDetail;
  int saveError = 0;             // errno of a failed save (ENOSPC: the disk is full)
};

}  // namespace velkado
