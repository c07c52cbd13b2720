#include "service/service_fetch.h"

#include "net/gzip.h"
#include "net/http_client.h"
#include "net/response_text.h"

namespace velkado {

bool FetchServiceText(const HttpClient& http, const std::u16string& address, std::u16string& text) {
  text.clear();
  HttpRequest request(address, u"", 20000);
  request.extraHeaders = u"Accept-Encoding: gzip, deflate\r\nReferer: .";
  request.attempts = 1;
  request.retryDelaySec = 1;
  request.maxSizeKB = static_cast<uint32_t>(kServiceReplyLimit / 1024);
  HttpResponse response;
  if (!http.FetchUrl(request, response, 0)) return false;

  if (response.gzipped) {
    // Inflated here, one byte past the limit, so a small reply cannot unpack into a huge text.
    response.body = InflateGzip(response.body.data(), response.body.size(), nullptr, kServiceReplyLimit + 1);
    if (response.body.size() > kServiceReplyLimit) return false;
    response.gzipped = false;
  }
  text = GetResponseText(response, TEXT_GUNZIP | TEXT_UTF8);
  return true;
}

}  // namespace velkado
