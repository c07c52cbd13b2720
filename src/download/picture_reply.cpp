#include "download/picture_reply.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "analysis/page_read_failure.h"
#include "download/download_failure.h"
#include "download/picture_checks.h"
#include "net/http_response.h"
#include "net/reply_header.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// The smallest file a picture format makes (a GIF without a picture in it takes 14 bytes); a body
// no format explains and shorter than this is a server's word, not a picture.
constexpr std::size_t kSmallestPicture = 14;

bool IsTextType(const std::u16string& contentType) {
  const std::u16string type = FoldAz(contentType);
  return type.starts_with(u"text/") || type.find(u"json") != std::u16string::npos;
}

// The first byte that is no blank: an HTML page or a JSON reply often starts with a line end.
char FirstByteAfterBlanks(std::string_view body) {
  for (const char c : body) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') return c;
  }
  return '\0';
}

}  // namespace

std::u16string PictureReplyProblem(const HttpResponse& response) {
  if (!IsSuccessStatus(response)) return kServerAnswered + NumberText(response.statusCode);
  const std::string& body = response.body;
  // The formats we know by their first bytes are what they say, whatever the server calls them.
  if (!SignatureExtension(body).empty() || IsPictureContent(body)) return {};
  const char first = FirstByteAfterBlanks(body);
  if (first == '<' || first == '{' || body.size() < kSmallestPicture) return kNotAPicture;
  if (IsTextType(ReplyHeader(response, u"Content-Type"))) return kNotAPicture;
  return {};
}

PictureOutcome PictureVerdict(bool fetched, const HttpResponse& response) {
  if (!fetched) {
    if (response.failure == FetchFailure::Stopped) return {PictureResult::Stopped, {}};
    return {PictureResult::Failed, PictureFailureText(response)};
  }
  std::u16string problem = PictureReplyProblem(response);
  if (!problem.empty()) return {PictureResult::Failed, std::move(problem)};
  return {PictureResult::Saved, {}};
}

}  // namespace velkado
