#include "net/fetch_failure_words.h"

namespace velkado {

std::u16string ConnectionFailureWords(FetchFailure failure, const std::u16string& host) {
  // A host name is set off by blanks; the word "服务器" runs on with the rest.
  const bool named = !host.empty();
  switch (failure) {
    case FetchFailure::BadAddress:
      return u"网址无法使用";
    case FetchFailure::NoHost:
      return named ? u"找不到服务器 " + host : u"找不到服务器";
    case FetchFailure::NoProxyHost:
      return u"找不到代理服务器";
    case FetchFailure::Refused:
      return named ? host + u" 拒绝连接" : u"服务器拒绝连接";
    case FetchFailure::Unreachable:
      return named ? u"无法连接到 " + host : u"无法连接到服务器";
    case FetchFailure::TimedOut:
      return named ? u"等待 " + host + u" 超时" : u"等待服务器超时";
    case FetchFailure::Tls:
      return named ? u"与 " + host + u" 建立 TLS 安全连接失败" : u"TLS 安全连接失败";
    case FetchFailure::ProxyRefused:
      return named ? u"代理服务器拒绝连接到 " + host : u"代理服务器拒绝转接";
    case FetchFailure::Reset:
      return named ? u"与 " + host + u" 的连接被中断" : u"连接被中断";
    case FetchFailure::Redirects:
      return named ? host + u" 重定向次数过多" : u"重定向次数过多";
    case FetchFailure::None:
    case FetchFailure::TooLarge:
    case FetchFailure::TooSmall:
    case FetchFailure::Rejected:
    case FetchFailure::NotSaved:
    case FetchFailure::Stopped:
    case FetchFailure::Network:
      break;
  }
  return {};
}

}  // namespace velkado
