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
#include "core/window_ops.h"
#include "download/job_messages.h"
#include "download/picture_checks.h"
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

// One batch's state, shared by the batch thread and its workers.
struct BatchState {
  explicit BatchState(PictureBatch batch) : pictures(std::move(batch)) {}

  const PictureBatch pictures;
  std::atomic<std::uint32_t> downCompleted{0};  // workers finished, successful or not
  std::mutex mutex;
  std::condition_variable workerEnded;
  std::vector<std::size_t> endedSlots;  // slots whose worker has ended, oldest first
};

void RunWorker(RunContext& context, const std::shared_ptr<BatchState>& state, std::size_t slot, std::size_t index) {
  const PictureOutcome outcome = DownloadPicture(*context.http, state->pictures, index);
  if (outcome.result == PictureResult::Failed) context.failedPictures.Add(outcome.reason);
  state->downCompleted.fetch_add(1);
  {
    std::lock_guard lock(state->mutex);
    state->endedSlots.push_back(slot);
  }
  state->workerEnded.notify_one();
  context.liveWorkers.Leave();
}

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
  auto state = std::make_shared<BatchState>(PictureBatch{list.pictureUrls, list.fileNames, list.requestHeaders,
                                                         list.albumFolder, context.poolParams, &context.downloadStopFlag});
  const std::size_t total = state->pictures.pictureUrls.size();
  const std::size_t workers = std::min<std::size_t>(context.poolParams.threadCount, total);
  if (workers == 0) return;
  WindowOps& window = context.Window();

  context.downloadRunningFlag = true;
  const auto started = std::chrono::steady_clock::now();

  std::vector<std::thread> slots(workers);
  std::size_t next = 0;     // the next picture to start
  std::size_t running = 0;  // slots with a live worker
  // Starts the next waiting picture in `slot`. A picture whose worker cannot be started counts as
  // finished, so the batch never waits for it; the slot then takes the picture after it.
  auto fillSlot = [&](std::size_t slot) {
    while (next < total) {
      const std::size_t index = next++;
      context.liveWorkers.Enter();
      if (context.startPoolThread(slots[slot],
                                  [&context, state, slot, index] { RunWorker(context, state, slot, index); })) {
        ++running;
        return;
      }
      context.liveWorkers.Leave();
      state->downCompleted.fetch_add(1);
    }
  };
  for (std::size_t slot = 0; slot < workers; ++slot) fillSlot(slot);

  std::size_t lastShown = total + 1;  // so the first pass always shows a count
  for (;;) {
    if (running > 0) {
      std::size_t slot = 0;
      {
        std::unique_lock lock(state->mutex);
        state->workerEnded.wait(lock, [&] { return !state->endedSlots.empty(); });
        slot = state->endedSlots.front();
        state->endedSlots.erase(state->endedSlots.begin());
      }
      if (context.downloadStopFlag) break;
      slots[slot].join();
      --running;
      fillSlot(slot);
    }
    const std::size_t done = state->downCompleted.load();
    const bool last = done >= total || running == 0;
    if (done != lastShown || last) {
      window.SetProgressLine(DownloadedText(done, total));
      lastShown = done;
    }
    if (last) break;
  }
  // After a stop the workers still running see the stop flag too and end within a moment, their
  // temporary files removed; the flag stays set until the next batch, which only starts after this.
  for (std::thread& thread : slots) {
    if (thread.joinable()) thread.join();
  }

  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  window.BatchEnded(static_cast<std::uint32_t>(seconds.count()), static_cast<std::uint32_t>(total));
  context.downloadRunningFlag = false;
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
  return FinishPicture(fetched, response, request.savePath, finalPath);
}

}  // namespace velkado
