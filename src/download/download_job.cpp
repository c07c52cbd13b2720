#include "download/download_job.h"

#include <algorithm>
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
#include "download/unfinished_album.h"
#include "download/worker_pool.h"
#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// "备注" of an album: why its listing came short, then how many of its pictures failed and why.
std::u16string AlbumNote(const std::u16string& listingProblem, const FailureTally& failures) {
  std::u16string note = listingProblem;
  if (failures.Total() > 0) note += (note.empty() ? u"" : u"；") + FailureCountsText(failures);
  return note;
}

// An album whose pictures have all ended: its history says "everything from this picture on is
// here" only when all of them are whole on disk, or the next download would skip the missing
// ones. Otherwise the album folder records which pictures are whole, under the names the
// corrections left them, so that the next download fetches only the others. The corrections apply
// also after a stop, to the pictures saved so far.
void FinishAlbum(PoolAlbum& album, std::uint16_t flags, WindowOps& window) {
  PictureBatch& batch = album.pictures;
  const bool whole = album.AllSaved();
  if (whole && !batch.pictureUrls.empty()) {
    WriteHistory(batch.albumFolder, FirstAddress(batch.pictureUrls[0]));
    RemoveUnfinishedAlbum(batch.albumFolder);
  }
  PictureQueue pictures;
  pictures.pictureUrls = std::move(batch.pictureUrls);
  pictures.fileNames = std::move(batch.fileNames);
  pictures.albumFolder = batch.albumFolder;
  if (flags & FLAG_FIX_FORMAT) FixPictureFormats(pictures);
  if (flags & FLAG_FIX_ORDER) FixPictureOrder(pictures);
  if (!whole) {
    std::vector<std::pair<std::u16string, std::u16string>> saved;
    for (std::size_t i = 0; i < pictures.fileNames.size(); ++i) {
      if (album.savedAt[i]) saved.emplace_back(FirstAddress(pictures.pictureUrls[i]), pictures.fileNames[i]);
    }
    if (saved.empty()) {
      RemoveUnfinishedAlbum(pictures.albumFolder);
    } else {
      WriteUnfinishedAlbum(pictures.albumFolder, saved);
    }
  }
  const std::u16string note = AlbumNote(album.listingProblem, album.failures);
  if (!note.empty() && album.albumIndex >= 0) window.SetAlbumNote(album.albumIndex, note);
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
  const int site = SITE_JD;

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
      const std::vector<bool>& before = album->pictures.alreadySaved;
      const auto kept = static_cast<std::uint32_t>(std::count(before.begin(), before.end(), true));
      context.savedPictures += static_cast<std::uint32_t>(album->saved) - kept;
      context.skippedPictures += kept;
      FinishAlbum(*album, flags, window);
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
    std::u16string listingProblem;

    if (site == SITE_JD) {
      if (readAhead[i]) {
        ProductRead read = pages.Take(nextPage++);
        if (read.end != ProductReadEnd::Product) {
          window.SetStatusLine(read.reason);
          window.SetAlbumNote(chosen[i], read.reason);
          continue;
        }
        state.keptPages.Keep(chosen[i], std::move(read.page));
      }
      listingProblem = QueueAlbumPictures(context, chosen[i]);
    }
    // An album that came to nothing says why in its row, not only in a passing status line.
    if (PictureCount(pictures) == 0 && !listingProblem.empty()) window.SetAlbumNote(chosen[i], listingProblem);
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
                                   pictures.alreadySaved, pictures.albumFolder, context.poolParams,
                                   &context.downloadStopFlag};
    album->albumIndex = chosen[i];
    album->listingProblem = std::move(listingProblem);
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

  std::u16string savePath = TrimBlanks(job.saveFolder);
  if (savePath.empty()) {
    window.ShowMessage(kNoSavePath);
    state.downloadState = DownloadState::Idle;
    return;
  }
  if (savePath.back() != u'/') savePath += u'/';
  savePath += kJdSiteFolder;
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
  // After a list the tally of its products stays in sight, and so do pictures that failed, in one
  // line: "下载完毕，共3个商品：成功2个，失败1个，2张图片下载失败：服务器回答 HTTP 404 2张".
  const ProductTally& products = state.products;
  std::u16string closing;
  if (products.listed > 1) closing = ProductTallyText(products.listed, products.read, products.failed);
  if (context.failedPictures.Total() > 0) {
    closing += (closing.empty() ? u"" : u"，") + FailureCountsText(context.failedPictures);
  }
  if (!closing.empty()) window.SetStatusLine(kJobDone + (u"，" + closing));

  if (queued > 0 && (state.settings.NamingRulesOf(SITE_JD).saveFlags & FLAG_OPEN_FOLDER)) {
    window.OpenFolder(context.pictures.albumFolder);
  }
}

}  // namespace velkado
