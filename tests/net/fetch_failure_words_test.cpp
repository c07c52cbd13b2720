#include "net/fetch_failure_words.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace velkado {
namespace {

// A page's status line names the host; a picture's remark, counted with those of other hosts, says
// "服务器" and runs on without blanks.
TEST(ConnectionFailureWords, NameTheHostOrSayServer) {
  struct Case {
    FetchFailure failure;
    std::u16string named;    // with the host "item.jd.com"
    std::u16string unnamed;  // with no host
  };
  const Case cases[] = {
      {FetchFailure::BadAddress, u"网址无法使用", u"网址无法使用"},
      {FetchFailure::NoHost, u"找不到服务器 item.jd.com", u"找不到服务器"},
      {FetchFailure::Refused, u"item.jd.com 拒绝连接", u"服务器拒绝连接"},
      {FetchFailure::Unreachable, u"无法连接到 item.jd.com", u"无法连接到服务器"},
      {FetchFailure::TimedOut, u"等待 item.jd.com 超时", u"等待服务器超时"},
      {FetchFailure::Tls, u"与 item.jd.com 建立 TLS 安全连接失败", u"TLS 安全连接失败"},
      {FetchFailure::NoProxyHost, u"找不到代理服务器", u"找不到代理服务器"},
      {FetchFailure::ProxyRefused, u"代理服务器拒绝连接到 item.jd.com", u"代理服务器拒绝转接"},
      {FetchFailure::Reset, u"与 item.jd.com 的连接被中断", u"连接被中断"},
      {FetchFailure::Redirects, u"item.jd.com 重定向次数过多", u"重定向次数过多"},
      // Not about the way to the server: each caller has its own words for these.
      {FetchFailure::None, u"", u""},
      {FetchFailure::TooLarge, u"", u""},
      {FetchFailure::TooSmall, u"", u""},
      {FetchFailure::Rejected, u"", u""},
      {FetchFailure::NotSaved, u"", u""},
      {FetchFailure::Stopped, u"", u""},
      {FetchFailure::Network, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    EXPECT_EQ(ToUtf8(ConnectionFailureWords(c.failure, u"item.jd.com")), ToUtf8(c.named));
    EXPECT_EQ(ToUtf8(ConnectionFailureWords(c.failure, u"")), ToUtf8(c.unnamed));
  }
}

}  // namespace
}  // namespace velkado
