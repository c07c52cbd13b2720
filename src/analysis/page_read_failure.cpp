#include "analysis/page_read_failure.h"

#include "analysis/page_messages.h"
#include "analysis/web_address.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kFailed[] = u"读取商品页面失败：";

// "404 Not Found" from the status line "HTTP/1.1 404 Not Found"; the bare number when the line
// cannot be read.
std::u16string StatusText(const HttpResponse& response) {
  const std::u16string& headers = response.rawHeaders;
  std::size_t end = headers.find(u"\r\n");
  if (end == std::u16string::npos) end = headers.size();
  const std::size_t space = headers.find(u' ');
  if (headers.starts_with(u"HTTP/") && space < end) {
    std::u16string status = headers.substr(space + 1, end - space - 1);
    while (!status.empty() && status.back() == u' ') status.pop_back();
    if (status.starts_with(NumberText(response.statusCode))) return status;
  }
  return NumberText(response.statusCode);
}

}  // namespace

bool IsSuccessStatus(const HttpResponse& response) {
  return response.statusCode >= 200 && response.statusCode <= 299;
}

std::u16string FetchFailureText(const HttpResponse& response) {
  switch (response.failure) {
    case FetchFailure::None:
      return kServerAnswered + StatusText(response);
    case FetchFailure::BadAddress:
      return ConnectionFailureWords(response.failure, {});  // nothing was sent: libcurl has nothing to add
    case FetchFailure::TooLarge:
      return (u"页面超过 " + NumberText(kPageMaxSizeKB / 1024) + u" MB，不是商品页面");
    default:
      break;
  }
  std::u16string host = WebHostOf(response.finalUrl);
  if (host.empty()) host = u"服务器";
  std::u16string words = ConnectionFailureWords(response.failure, host);
  // libcurl's English (response.failureDetail) is for the tooltip, not the status line.
  if (words.empty()) words = kNetworkError;
  return words;
}

std::u16string PageReadFailureText(const HttpResponse& response) { return kFailed + FetchFailureText(response); }

}  // namespace velkado
