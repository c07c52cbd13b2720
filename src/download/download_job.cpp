#include "download/download_job.h"

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/list_retrieval.h"
#include "analysis/product_read_ahead.h"

#include "core/album_feed.h"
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
#include "download/picture_pool.h"
#include "download/picture_checks.h"
#include "download/worker_pool.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// An album whose pictures have all ended: its history says "everything from this picture on is
// here" only when all of them are whole on disk, or the next download would skip the missing
// ones; the corrections apply also after a stop, to the pictures saved so far.
void FinishAlbum(PoolAlbum& album, std::uint16_t flags) {
  PictureBatch& batch = album.pictures;
  if (album.AllSaved() && !batch.pictureUrls.empty()) WriteHistory(batch.albumFolder, FirstAddress(batch.pictureUrls[0]));
  if ((flags & (FLAG_FIX_FORMAT | FLAG_FIX_ORDER)) == 0) return;
  PictureQueue pictures;
  pictures.pictureUrls = std::move(batch.pictureUrls);
  pictures.fileNames = std::move(batch.fileNames);
  pictures.albumFolder = batch.albumFolder;
  if (flags & FLAG_FIX_FORMAT) FixPictureFormats(pictures);
  if (flags & FLAG_FIX_ORDER) FixPictureOrder(pictures);
}

// Whether album `index` needs its page read at download time: a product album whose page no
// retrieval kept (another colour's gallery, or an album downloaded again).
bool NeedsPageRead(const AppState& state, std::int32_t index) {
  const AlbumRecord& album = AlbumAt(state.albumList, index);
  // A description's pictures come from its document, not from a product page.
  if (album.kind == AlbumKind::Description) return false;
  return album.remark.empty() && !album.pageUrl.empty() && !state.keptPages.Holds(index);
}

// Everything the job does once the root folder is there, between BeginDownloadUi and
// EndDownloadUi: album after album, in the order the feed hands them over, is listed and queued to
// one worker pool, which fetches across album boundaries; the next album is listed while the
// current one's last pictures still wait for a worker, and the pages of albums without a kept page
// are read ahead as soon as the albums are known. Returns how many pictures were queued.
std::uint32_t DownloadAlbums(RunContext& context, const std::u16string& root, AlbumFeed& feed) {
  WindowOps& window = context.Window();
  AppState& state = context.state;
  PictureQueue& pictures = context.pictures;
  const int site = state.siteIndex;

  pictures.albumFolder = root;
  context.failedPictures.Clear();
  context.savedPictures = 0;
  context.skippedPictures = 0;
  const DownloadLimits param = state.settings.DownloadLimitsOf(site);
  context.poolParams = {param.threadCount, param.timeoutSec, param.minSizeKB, param.maxSizeKB};
  const std::uint16_t flags = state.settings.NamingRulesOf(site).saveFlags;

  std::vector<std::int32_t> chosen;  // the albums handed over so far
  std::vector<bool> readAhead;       // whose page is read by `pages`
  ProductReadAhead pages(context, {}, site == SITE_JD);
  std::size_t nextPage = 0;

  PicturePool pool(context);
  std::thread poolThread;
  bool poolRuns = false;
  auto finish = [&](const std::vector<std::shared_ptr<PoolAlbum>>& done) {
    for (const std::shared_ptr<PoolAlbum>& album : done) {
      context.savedPictures += static_cast<std::uint32_t>(album->saved);
      FinishAlbum(*album, flags);
    }
  };
  // A stop that came before the job must not be lost; one from an earlier job is over.
  context.downloadStopFlag = state.downloadState == DownloadState::StopRequested;
  const auto stopAsked = [&state] { return state.downloadState == DownloadState::StopRequested; };

  std::uint32_t queued = 0;
  for (std::size_t i = 0; !stopAsked(); ++i) {
    feed.Listed(i);
    // The pool needs the next album's pictures before its workers run dry, not sooner.
    if (poolRuns) finish(pool.WaitForRoom(context.poolParams.threadCount));
    if (stopAsked()) break;
    if (i == chosen.size()) {
      const std::vector<std::int32_t> more = feed.TakeNew(stopAsked);
      if (more.empty()) break;
      for (const std::int32_t album : more) {
        chosen.push_back(album);
        readAhead.push_back(site == SITE_JD && NeedsPageRead(state, album));
        if (readAhead.back()) pages.Add(AlbumAt(state.albumList, album).pageUrl);
      }
      // ?6: the albums handed to the job when an album is named; all of them unless a list is
      // still being retrieved.
      state.albumList.checkedCount = static_cast<std::int32_t>(chosen.size());
    }
    // A product that could not be read has no pictures.
    if (!AlbumAt(state.albumList, chosen[i]).remark.empty()) continue;
    ResetPictures(pictures);
    pictures.albumFolder = root;
    // Back from "list complete" to running; a stop asked for meanwhile stays.
    DownloadState complete = DownloadState::ListComplete;
    state.downloadState.compare_exchange_strong(complete, DownloadState::Running);
    window.SetStatusLine(AlbumStatusText(i + 1, chosen.size()));
    window.SetProgressLine(kAlbumBegins);

    if (site == SITE_JD) {
      if (readAhead[i]) {
        ProductRead read = pages.Take(nextPage++);
        if (read.end != ProductReadEnd::Product) {
          window.SetStatusLine(read.reason);
          continue;
        }
        state.keptPages.Keep(chosen[i], std::move(read.page));
      }
      QueueAlbumPictures(context, chosen[i]);
    } else if (site > SITE_JD) {
      window.ShowMessage(kBadListType);
    }
    if (PictureCount(pictures) == 0 || state.downloadState == DownloadState::StopRequested) continue;
    queued += static_cast<std::uint32_t>(PictureCount(pictures));

    if (flags & FLAG_THUNDER_ONLY) {
      // A long Chinese album name must still fit the file system's 255-byte name limit.
      WriteThunderList(pictures, pictures.albumFolder + FitNameBytes(AlbumAt(state.albumList, chosen[i]).name, u".lst") + u".lst");
      continue;
    }
    window.SetProgressLine(kBatchBegins);
    if (!poolRuns) {
      if (!context.startPoolThread(poolThread, [&pool] { pool.Run(); })) {
        window.ShowMessage(kBatchThreadFailed);
        continue;
      }
      poolRuns = true;
    }
    auto album = std::make_shared<PoolAlbum>();
    album->pictures = PictureBatch{pictures.pictureUrls, pictures.fileNames, pictures.requestHeaders,
                                   pictures.albumFolder, context.poolParams, &context.downloadStopFlag};
    pool.Add(std::move(album));
  }
  // A stop ends the reads ahead too; the pool ends its running pictures and starts no more.
  feed.Leave();
  pages.Stop();
  if (state.downloadState == DownloadState::StopRequested) context.downloadStopFlag = true;
  pool.Close();
  if (poolRuns) {
    finish(pool.WaitEnd());
    poolThread.join();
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
  std::shared_ptr<AlbumFeed> feed = job.feed;
  if (!feed) {
    feed = std::make_shared<AlbumFeed>();
    feed->Add(job.albums);
    feed->Close();
  }
  // However the job ends, a retrieval still feeding it no longer waits for it.
  struct Leaving {
    AlbumFeed& feed;
    ~Leaving() { feed.Leave(); }
  } leaving{*feed};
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
  state.albumList.checkedCount = 0;
  if (!job.feed && job.albums.empty()) window.ShowMessage(RevealProgramText(MSG_NO_ALBUM_CHOSEN));
  const std::uint32_t queued = DownloadAlbums(context, savePath, *feed);
  // The tally below is the retrieval's, final once it has closed the feed.
  feed->WaitClosed();
  // The front end first, then the state: a press that still sees "终止下载" stops nothing new.
  window.EndDownloadUi();
  state.downloadState = DownloadState::Idle;
  // After a list the tally of its products stays in sight.
  const ProductTally& products = state.products;
  if (products.listed > 1) {
    window.SetStatusLine(std::u16string(kJobDone) + u"，" + ProductTallyText(products.listed, products.read, products.failed));
  }
  if (context.failedPictures.Total() > 0) window.SetStatusLine(FailedPicturesText(context.failedPictures));

  if (queued > 0 && (state.settings.NamingRulesOf(state.siteIndex).saveFlags & FLAG_OPEN_FOLDER)) {
    window.OpenFolder(context.pictures.albumFolder);
  }
}

}  // namespace velkado
