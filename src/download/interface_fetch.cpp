#include "download/interface_fetch.h"

#include "analysis/page_read_failure.h"
#include "net/http_client.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "net/response_text.h"

namespace velkado {
namespace {

constexpr std::uint32_t kInterfaceTimeoutMs = 20000;

}  // namespace

InterfaceReply FetchInterfaceText(const HttpClient& http, const std::u16string& address, const std::u16string& productPage) {
  HttpRequest request(address, u"", kInterfaceTimeoutMs);
  request.extraHeaders = u"Accept-Encoding: gzip, deflate";
  // JD's interfaces answer requests that name the product page they come from.
  if (!productPage.empty()) request.extraHeaders += u"\r\nReferer: " + productPage;
  request.maxSizeKB = kPageMaxSizeKB;
  HttpResponse response;
  InterfaceReply reply;
  if (http.FetchUrl(request, response, 0) && IsSuccessStatus(response)) {
    reply.text = GetResponseText(response, TEXT_GUNZIP | TEXT_AUTO);
  } else {
    reply.failure = FetchFailureText(response);
  }
  return reply;
}

}  // namespace velkado
