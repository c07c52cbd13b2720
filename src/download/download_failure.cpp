#include "download/download_failure.h"

#include <cerrno>

#include "core/failure_tally.h"
#include "net/fetch_failure_words.h"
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
    case FetchFailure::TooLarge:
      return u"图片大于大小上限";
    case FetchFailure::TooSmall:
      return u"图片小于大小下限";
    case FetchFailure::Rejected:
      return u"回复未通过检查";
    default:
      break;
  }
  // The server goes unnamed: remarks are counted by their words, whatever host a picture came from.
  const std::u16string words = ConnectionFailureWords(response.failure, {});
  return words.empty() ? std::u16string(kNetworkError) : words;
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
