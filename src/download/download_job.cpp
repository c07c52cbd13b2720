#include "download/download_job.h"

#include <cstdint>
#include <thread>
#include <vector>

#include "core/album_list.h"
#include "core/picture_queue.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "download/album_pictures.h"
#include "download/download_failure.h"
#include "download/download_history.h"
#include "download/download_lists.h"
#include "download/job_messages.h"
#include "download/make_dir_tree.h"
#include "download/naming.h"
#include "download/picture_checks.h"
#include "download/worker_pool.h"
#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// Everything the job does once the root folder is there, between BeginDownloadUi and
// EndDownloadUi. Returns how many pictures were queued over all albums.
std::uint32_t DownloadAlbums(RunContext& context, const std::u16string& root, const std::vector<std::int32_t>& chosen) {
  WindowOps& window = context.Window();
  AppState& state = context.state;
  PictureQueue& pictures = context.pictures;
  const int site = state.siteIndex;

  pictures.albumFolder = root;
  context.failedPictures.Clear();
  const DownloadLimits param = state.settings.DownloadLimitsOf(site);
  context.poolParams = {param.threadCount, param.timeoutSec, param.minSizeKB, param.maxSizeKB};

  state.albumList.checkedCount = static_cast<std::int32_t>(chosen.size());
  if (chosen.empty()) window.ShowMessage(RevealProgramText(MSG_NO_ALBUM_CHOSEN));

  std::uint32_t queued = 0;
  for (std::size_t i = 0; i < chosen.size() && state.downloadState != DownloadState::StopRequested; ++i) {
    ResetPictures(pictures);
    pictures.albumFolder = root;
    // Back from "list complete" to running; a stop asked for meanwhile stays.
    DownloadState complete = DownloadState::ListComplete;
    state.downloadState.compare_exchange_strong(complete, DownloadState::Running);
    window.SetStatusLine(AlbumStatusText(i + 1, chosen.size()));
    window.SetProgressLine(kAlbumBegins);

    if (site == SITE_JD) {
      QueueAlbumPictures(context, chosen[i]);
    } else if (site > SITE_JD) {
      window.ShowMessage(kBadListType);
    }
    if (PictureCount(pictures) == 0 || state.downloadState == DownloadState::StopRequested) continue;
    queued += static_cast<std::uint32_t>(PictureCount(pictures));

    const std::uint16_t flags = state.settings.NamingRulesOf(site).saveFlags;
    if (flags & FLAG_THUNDER_ONLY) {
      // A long Chinese album name must still fit the file system's 255-byte name limit.
      WriteThunderList(pictures, pictures.albumFolder + FitNameBytes(AlbumAt(state.albumList, chosen[i]).name, u".lst") + u".lst");
      continue;
    }
    window.SetProgressLine(kBatchBegins);
    std::thread batch;
    if (!StartPictureBatch(context, batch)) {
      window.ShowMessage(kBatchThreadFailed);
      continue;
    }
    // StartPictureBatch clears the stop flag; a stop asked for just before must not be lost.
    if (state.downloadState == DownloadState::StopRequested) context.downloadStopFlag = true;
    const std::uint32_t failedBefore = context.failedPictures.Total();
    batch.join();
    // The history says "everything from this picture on is here": only an album whose pictures are
    // all whole on disk may say so, or the next download would skip the missing ones.
    if (state.downloadState != DownloadState::StopRequested && context.failedPictures.Total() == failedBefore) {
      WriteHistory(pictures.albumFolder, FirstAddress(pictures.pictureUrls[0]));
    }
    // Also after a stop, on the pictures saved so far.
    if (flags & FLAG_FIX_FORMAT) FixPictureFormats(pictures);
    if (flags & FLAG_FIX_ORDER) FixPictureOrder(pictures);
  }
  return queued;
}

}  // namespace

std::u16string AlbumStatusText(std::size_t position, std::size_t count) {
  return u"正在下载第" + NumberText(static_cast<long long>(position)) + u"/" +
         NumberText(static_cast<long long>(count)) + u"个图集";
}

void RunDownloadJob(RunContext& context, const DownloadJob& job) {
  WindowOps& window = context.Window();
  AppState& state = context.state;
  // A job called directly (not through the session) still runs in the downloading state.
  DownloadState idle = DownloadState::Idle;
  state.downloadState.compare_exchange_strong(idle, DownloadState::Running);

  std::u16string savePath = TrimWhiteSpace(job.saveFolder);
  if (savePath.empty()) {
    window.ShowMessage(kNoSavePath);
    state.downloadState = DownloadState::Idle;
    return;
  }
  if (savePath.back() != u'/') savePath += u'/';
  savePath += state.siteFolder + state.subFolder;
  if (!MakeDirTree(savePath, window)) {
    window.ShowMessage(kBadSavePath);
    state.downloadState = DownloadState::Idle;
    return;
  }

  window.BeginDownloadUi();
  const std::uint32_t queued = DownloadAlbums(context, savePath, job.albums);
  // The front end first, then the state: a press that still sees "终止下载" stops nothing new.
  window.EndDownloadUi();
  state.downloadState = DownloadState::Idle;
  if (context.failedPictures.Total() > 0) window.SetStatusLine(FailedPicturesText(context.failedPictures));

  if (queued > 0 && (state.settings.NamingRulesOf(state.siteIndex).saveFlags & FLAG_OPEN_FOLDER)) {
    window.OpenFolder(context.pictures.albumFolder);
  }
}

}  // namespace velkado
