#include "ui/cover_fetch.h"

#include <filesystem>
#include <system_error>

#include "net/http_client.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::uint32_t kCoverTimeoutMs = 15000;

// "HTTP/1.1 200 OK": an error page saved in place of the picture is no cover.
bool IsSuccess(const std::u16string& rawHeaders) {
  const std::size_t space = rawHeaders.find(u' ');
  return space != std::u16string::npos && space + 1 < rawHeaders.size() && rawHeaders[space + 1] == u'2';
}

}  // namespace

std::u16string ThumbnailPath(const std::u16string& thumbnailFolder, int index) {
  return thumbnailFolder + NumberText(index) + u".jpg";
}

bool FetchCover(const HttpClient& http, const std::u16string& coverUrl, const std::u16string& pageUrl,
                const std::u16string& filePath) {
  if (coverUrl.empty()) return false;
  const std::filesystem::path path(ToUtf8(filePath));
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  HttpRequest request(coverUrl, filePath, kCoverTimeoutMs);
  request.maxSizeKB = kCoverMaxSizeKB;
  if (!pageUrl.empty()) request.extraHeaders = u"Referer: " + pageUrl;
  HttpResponse response;
  if (http.FetchUrl(request, response, FETCH_INFLATE_BEFORE_CHECKS) && IsSuccess(response.rawHeaders)) return true;
  std::filesystem::remove(path, error);
  return false;
}

}  // namespace velkado
