/*
 * Fetches one small document through FetchPage and folds the outcome into a text or a reason, so
 * callers need only test the optional.
 */
#include "download/interface_fetch.h"

#include "analysis/page_fetch.h"
#include "analysis/page_read_failure.h"
#include "analysis/page_wall.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "net/response_text.h"

namespace velkado {
namespace {

constexpr std::uint32_t kInterfaceTimeoutMs = 20000;

}  // namespace

InterfaceReply FetchInterfaceText(RunContext& context, const std::u16string& address, const std::u16string& productPage) {
  HttpRequest request(address, u"", kInterfaceTimeoutMs);
  request.extraHeaders = u"Accept-Encoding: gzip, deflate";
  // JD's interfaces answer requests that name the product page they come from.
  if (!productPage.empty()) request.extraHeaders += u"\r\nReferer: " + productPage;
  request.maxSizeKB = kPageMaxSizeKB;
  PageReply page = FetchPage(context, request, TEXT_GUNZIP | TEXT_AUTO);
  InterfaceReply reply;
  if (!page.asked) {
    reply.failure = std::move(page.reason);
  } else if (page.wall != PageWall::None) {
    reply.failure = WallReason(page.wall);
  } else if (page.fetched) {
    reply.text = std::move(page.text);
  } else {
    reply.failure = FetchFailureText(page.response);
  }
  return reply;
}

}  // namespace velkado
