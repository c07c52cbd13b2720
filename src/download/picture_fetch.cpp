#include "download/picture_fetch.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/album_pictures.h"
#include "core/picture_address.h"
#include "core/video_file.h"
#include "download/picture_checks.h"
#include "download/picture_reply.h"
#include "net/http_client.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "text/code_page.h"

namespace velkado {
namespace {

// The reply of the first address of an entry that has a fallback is kept only when it was read
// whole within the limits, with a 2xx status, and is a picture.
bool IsWholePicture(bool fetched, const HttpResponse& response) {
  return fetched && response.statusCode >= 200 && response.statusCode <= 299 && IsPictureContent(response.body);
}

// Every fetch's own connect time-out; the read time-out comes from the settings.
constexpr std::uint32_t kFetchWaitMs = 20000;

}  // namespace

PictureOutcome DownloadPicture(const HttpClient& http, const std::u16string& folder, const NamedPicture& picture,
                               std::size_t index, const PoolParams& params, const std::atomic<bool>* stop) {
  HttpRequest request(u"", u"", kFetchWaitMs);
  HttpResponse response;

  request.url = FirstAddress(picture.address);
  const std::u16string fallback = FallbackAddress(picture.address);
  request.readTimeoutMs = params.timeoutSec * 1000;
  request.extraHeaders = picture.headers;
  const bool video = IsVideoFileName(picture.fileName);
  request.minSizeKB = video ? 0 : params.minSizeKB;
  request.maxSizeKB = video ? kVideoMaxSizeKB : params.maxSizeKB;
  const std::u16string finalPath = PicturePath(folder, picture.fileName);
  request.savePath = PartPath(finalPath, index);
  request.stopFlag = stop;

  constexpr unsigned kPictureFlags = FETCH_INFLATE_BEFORE_CHECKS | FETCH_NO_RELOAD;
  bool fetched = http.FetchUrl(request, response, kPictureFlags);
  if (!fallback.empty()) {
    // With a fallback, the first address must give a whole picture: a refusal, an error page or a
    // reply outside the size limits sends us to the fallback, saved in its place.
    if (!IsWholePicture(fetched, response) && response.failure != FetchFailure::Stopped) {
      std::error_code ignored;
      std::filesystem::remove(std::filesystem::path(ToUtf8(request.savePath)), ignored);
      request.url = fallback;
      fetched = http.FetchUrl(request, response, kPictureFlags);
    }
  } else if (response.body.empty()) {
    // A lone address gets a second exchange only when nothing came back at all; it has nowhere to
    // go, so the picture stands or falls by the first reply, and so does its reason.
    const bool firstFetched = fetched;
    HttpResponse first = response;
    request.url = fallback;
    fetched = http.FetchUrl(request, response, kPictureFlags);
    if (response.failure != FetchFailure::Stopped) {
      response = std::move(first);
      fetched = firstFetched;
    }
  }
  return FinishPicture(PictureVerdict(fetched, response), request.savePath, finalPath);
}

}  // namespace velkado
