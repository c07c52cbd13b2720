#include "download/download_failure.h"

#include <cerrno>

#include "core/failure_tally.h"
#include "net/http_response.h"
#include "text/text_helpers.h"

namespace velkado {

std::u16string SaveFailureText(int error) {
  if (error == ENOSPC || error == EDQUOT) return kDiskFull;
  return u"写入文件失败" + NumberText(error);
}

std::u16string PictureFailureText(const HttpResponse& response) {
  switch (response.failure) {
    case FetchFailure::NotSaved:
      return SaveFailureText(response.saveError);
    case FetchFailure::BadAddress:
      return u"网址无法使用";
    case FetchFailure::NoHost:
      return u"找不到服务器";
    case FetchFailure::Refused:
      return u"服务器拒绝连接";
    case FetchFailure::Unreachable:
      return u"无法连接到服务器";
    case FetchFailure::TimedOut:
      return u"等待服务器超时";
    case FetchFailure::Tls:
      return u"TLS 安全连接失败";
    case FetchFailure::TooLarge:
      return u"图片大于大小上限";
    case FetchFailure::TooSmall:
      return u"图片小于大小下限";
    case FetchFailure::Rejected:
      return u"回复未通过检查";
    case FetchFailure::None:
    case FetchFailure::Stopped:
    case FetchFailure::Network:
      break;
  }
  return u"网络错误";
}

std::u16string FailureCountsText(const FailureTally& failures) {
  std::u16string text = NumberText(failures.Total()) + u"张图片下载失败：";
  bool first = true;
  for (const auto& [reason, count] : failures.Counts()) {
    if (!first) text += u"，";
    // "超时1张", but "服务器回答 HTTP 404 2张": a count must not run into a number before it.
    const char16_t last = reason.empty() ? u' ' : reason.back();
    const bool latin = (last >= u'0' && last <= u'9') || (last >= u'A' && last <= u'Z') || (last >= u'a' && last <= u'z');
    text += reason + (latin ? u" " : u"") + NumberText(count) + u"张";
    first = false;
  }
  return text;
}

}  // namespace velkado
