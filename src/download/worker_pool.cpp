#include "download/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <utility>

#include "core/picture_queue.h"
#include "download/picture_pool.h"
#include "core/window_ops.h"
#include "download/job_messages.h"
#include "download/picture_checks.h"
#include "download/picture_reply.h"
#include "download/video_file.h"
#include "net/http_client.h"
#include "net/http_request.h"
#include "net/http_response.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// The reply of the first address of an entry that has a fallback is kept only when it was read
// whole within the limits, with a 2xx status, and is a picture.
bool IsWholePicture(bool fetched, const HttpResponse& response) {
  return fetched && response.statusCode >= 200 && response.statusCode <= 299 && IsPictureContent(response.body);
}

// Every worker's own connect time-out; the read time-out comes from the settings.
constexpr std::uint32_t kWorkerWaitMs = 20000;

}  // namespace

std::u16string PicturePath(const std::u16string& albumFolder, const std::u16string& fileName) {
  if (!fileName.empty() && fileName[0] == u'/') return fileName;
  return albumFolder + fileName;
}

std::u16string DownloadedText(std::size_t done, std::size_t total) {
  return kDownloadedBegin + NumberText(static_cast<long long>(done)) + u"/" +
         NumberText(static_cast<long long>(total)) + kDownloadedEnd;
}

bool StartPictureBatch(RunContext& context, std::thread& batch) {
  context.downloadStopFlag = false;
  return context.startPoolThread(batch, [&context] { RunPictureBatch(context); });
}

void RunPictureBatch(RunContext& context) {
  const PictureQueue& list = context.pictures;
  PicturePool pool(context);
  auto album = std::make_shared<PoolAlbum>();
  album->pictures = PictureBatch{list.pictureUrls, list.fileNames, list.requestHeaders, list.alreadySaved,
                                 list.albumFolder, context.poolParams, &context.downloadStopFlag};
  pool.Add(std::move(album));
  pool.Close();
  pool.Run();
}

PictureOutcome DownloadPicture(const HttpClient& http, const PictureBatch& batch, std::size_t index) {
  HttpRequest request(u"", u"", kWorkerWaitMs);
  HttpResponse response;

  const std::u16string& entry = batch.pictureUrls[index];
  request.url = FirstAddress(entry);
  const std::u16string fallback = FallbackAddress(entry);
  request.readTimeoutMs = batch.params.timeoutSec * 1000;
  if (index < batch.requestHeaders.size()) request.extraHeaders = batch.requestHeaders[index];
  const bool video = IsVideoFileName(batch.fileNames[index]);
  request.minSizeKB = video ? 0 : batch.params.minSizeKB;
  request.maxSizeKB = video ? kVideoMaxSizeKB : batch.params.maxSizeKB;
  const std::u16string finalPath = PicturePath(batch.albumFolder, batch.fileNames[index]);
  request.savePath = PartPath(finalPath, index);
  request.stopFlag = batch.stopFlag;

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
