#pragma once
#include "net/url_request.h"

namespace velkado {

class CookieStore;

// One HTTP exchange per attempt on a fresh connection. Calls share nothing but the cookie
// store, so one client serves every thread of the run at once.
class HttpClient {
public:
  explicit HttpClient(CookieStore& cookies);

  // One attempt: true when the reply was read completely (or up to the end marker), passed the
  // size limits and, with a save path, was written to the file.
  bool SendRequestOnce(ST_URLRESPONSE& response, const ST_URLREQUEST& request, unsigned fetchFlags) const;

  // Up to `attempts` attempts with the acceptance tests; the response keeps the last reply.
  bool FetchUrl(const ST_URLREQUEST& request, ST_URLRESPONSE& response, unsigned fetchFlags) const;

private:
  CookieStore& cookies_;
};

}  // namespace velkado
