// The status line's words for a product page that could not be read.
#include "analysis/page_read_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_page.h"

namespace velkado {
namespace {

HttpResponse Response(FetchFailure failure, std::u16string detail = u"", long status = 0,
                        std::u16string headers = u"") {
  HttpResponse response;
  response.finalUrl = u"https://item.jd.com/100012043978.html";
  response.failure = failure;
  response.failureDetail = std::move(detail);
  response.statusCode = status;
  response.rawHeaders = std::move(headers);
  return response;
}

// In Chinese only: libcurl's English stays in the response for a tooltip.
TEST(PageReadFailure, SaysWhatWentWrongAndWhere) {
  struct Case {
    HttpResponse response;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {Response(FetchFailure::Refused, u"Failed to connect"), u"读取商品页面失败：item.jd.com 拒绝连接"},
      {Response(FetchFailure::Unreachable), u"读取商品页面失败：无法连接到 item.jd.com"},
      {Response(FetchFailure::NoHost, u"Could not resolve host"),
       u"读取商品页面失败：找不到服务器 item.jd.com"},
      {Response(FetchFailure::TimedOut), u"读取商品页面失败：等待 item.jd.com 超时"},
      {Response(FetchFailure::Tls, u"wrong version number"),
       u"读取商品页面失败：与 item.jd.com 建立 TLS 安全连接失败"},
      {Response(FetchFailure::ProxyRefused, u"CONNECT tunnel failed, response 502"),
       u"读取商品页面失败：代理服务器拒绝连接到 item.jd.com"},
      {Response(FetchFailure::Reset, u"Recv failure: Connection reset by peer"),
       u"读取商品页面失败：与 item.jd.com 的连接被中断"},
      {Response(FetchFailure::TooLarge), u"读取商品页面失败：页面超过 8 MB，不是商品页面"},
      {Response(FetchFailure::BadAddress), u"读取商品页面失败：网址无法使用"},
      {Response(FetchFailure::Network, u"Recv failure"), u"读取商品页面失败：网络错误"},
      // A reply came, but not a page.
      {Response(FetchFailure::None, u"", 404, u"HTTP/1.1 404 Not Found\r\nServer: x\r\n\r\n"),
       u"读取商品页面失败：服务器回答 HTTP 404 Not Found"},
      {Response(FetchFailure::None, u"", 503, u"HTTP/1.1 503\r\n\r\n"), u"读取商品页面失败：服务器回答 HTTP 503"},
      {Response(FetchFailure::None, u"", 500, u"garbage"), u"读取商品页面失败：服务器回答 HTTP 500"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(PageReadFailureText(c.response)), ToUtf8(c.text));
}

TEST(PageReadFailure, TheSuccessfulStatuses) {
  HttpResponse response;
  for (const long status : {200L, 203L, 299L}) {
    response.statusCode = status;
    EXPECT_TRUE(IsSuccessStatus(response)) << status;
  }
  for (const long status : {0L, 100L, 199L, 300L, 304L, 404L, 500L}) {
    response.statusCode = status;
    EXPECT_FALSE(IsSuccessStatus(response)) << status;
  }
}

}  // namespace
}  // namespace velkado
