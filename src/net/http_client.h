#pragma once
#include <memory>

#include "net/http_request.h"
#include "net/http_response.h"

namespace velkado {

class ConnectionPool;
class CookieStore;

// One HTTP exchange per attempt, each with its own libcurl handle, time-outs and limits. Attempts
// share the cookie store (whose share object also holds the run's DNS answers and TLS sessions)
// and the client's pool of idle connections, so one client serves every thread of the run at once
// and a host's next request goes out on a connection left open by an earlier one.
class HttpClient {
public:
  explicit HttpClient(CookieStore& cookies);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // One attempt: true when the reply was read completely (or up to the end marker), passed the
  // size limits and, with a save path, was written to the file.
  bool SendRequestOnce(HttpResponse& response, const HttpRequest& request, unsigned fetchFlags) const;

  // Up to `attempts` attempts with the acceptance tests; the response keeps the last reply.
  bool FetchUrl(const HttpRequest& request, HttpResponse& response, unsigned fetchFlags) const;

  // Lanes of idle connections made so far (at most the number of attempts that ran at once).
  int ConnectionLanes() const;

private:
  CookieStore& cookies_;
  std::unique_ptr<ConnectionPool> connections_;
};

}  // namespace velkado
