#include "download/download_job.h"

#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/list_retrieval.h"
#include "analysis/product_read_ahead.h"
#include "core/album_feed.h"
#include "core/album_list.h"
#include "core/album_pictures.h"
#include "core/album_progress.h"
#include "core/picture_address.h"
#include "core/product_record.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "download/album_listing.h"
#include "download/download_failure.h"
#include "download/download_history.h"
#include "download/download_lists.h"
#include "download/job_messages.h"
#include "download/make_dir_tree.h"
#include "download/naming.h"
#include "download/picture_checks.h"
#include "download/picture_pool.h"
#include "download/unfinished_album.h"
#include "sheet/job_sheet.h"
#include "sheet/job_workbook.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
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
// Gives the pictures' names as the corrections left them.
std::vector<std::u16string> FinishAlbum(PoolAlbum& album, std::uint16_t flags, WindowOps& window) {
  const AlbumPictures& listed = album.pictures;
  const bool whole = album.AllSaved();
  if (whole && !listed.pictures.empty()) {
    WriteHistory(listed.folder, FirstAddress(listed.pictures[0].address));
    RemoveUnfinishedAlbum(listed.folder);
  }
  std::vector<std::u16string> names;
  for (const NamedPicture& picture : listed.pictures) names.push_back(picture.fileName);
  if (flags & FLAG_FIX_FORMAT) FixPictureFormats(listed.folder, names);
  if (flags & FLAG_FIX_ORDER) FixPictureOrder(listed.folder, names);
  if (!whole) {
    std::vector<std::pair<std::u16string, std::u16string>> saved;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (album.savedAt[i]) saved.emplace_back(FirstAddress(listed.pictures[i].address), names[i]);
    }
    if (saved.empty()) {
      RemoveUnfinishedAlbum(listed.folder);
    } else {
      WriteUnfinishedAlbum(listed.folder, saved);
    }
  }
  const std::u16string note = AlbumNote(listed.problem, album.failures);
  if (!note.empty()) window.SetAlbumNote(album.albumIndex, note);
  return names;
}

// What a row shows of an album whose listing counted `pictures` (those there from before among
// them) and whose download ended with `saved` of them whole on disk.
AlbumProgress EndedAlbum(std::size_t pictures, std::size_t saved, bool whole) {
  return {whole ? AlbumStage::Done : AlbumStage::Failed, static_cast<std::int32_t>(pictures),
          static_cast<std::int32_t>(saved)};
}

// Whether `album` needs its page read at download time: a product album whose page no retrieval
// kept (another colour's gallery, or an album downloaded again).
bool NeedsPageRead(const AppState& state, const JobAlbum& album) {
  // A description's pictures come from its document, the buyers' from their list, not from a product page.
  if (album.record.kind == AlbumKind::Description || album.record.kind == AlbumKind::BuyerPictures) return false;
  return album.record.remark.empty() && !album.record.pageUrl.empty() && !state.keptPages.Holds(album.index);
}

struct JobEnd {
  std::uint32_t queued = 0;   // pictures queued, in either mode
  std::u16string lastFolder;  // the folder of the last album worked on (the root when it got none)
  // Albums that completed, by index: every picture whole on disk (fetched now or before), and how many.
  std::map<std::int32_t, std::int32_t> completed;
};

// The products all of whose albums completed in this job go into the site folder's record, so
// that a later list into the same folder does not read them again.
void RecordDoneProducts(const AppState& state, const std::u16string& siteFolder, const JobEnd& end) {
  struct Product {
    std::int32_t albums = 0, pictures = 0;
    bool whole = true;
  };
  std::map<std::u16string, Product> products;
  for (std::int32_t i = 0; i < AlbumCount(state.albumList); ++i) {
    const AlbumRecord& album = AlbumAt(state.albumList, i);
    if (album.productNumber.empty() || album.doneBefore) continue;
    Product& product = products[album.productNumber];
    ++product.albums;
    const auto completed = end.completed.find(i);
    if (completed == end.completed.end()) {
      product.whole = false;
    } else {
      product.pictures += completed->second;
    }
  }
  std::vector<DoneProduct> done;
  const std::u16string now = RecordTimeNow();
  for (const auto& [number, product] : products) {
    if (product.whole) done.push_back({number, now, product.albums, product.pictures});
  }
  velkado::RecordDoneProducts(siteFolder, done);
}

// Everything the job does once the root folder is there, between BeginDownloadUi and
// EndDownloadUi: album after album, in the order the feed hands them over, is listed and queued to
// one worker pool, which fetches across album boundaries; the next album is listed while the
// current one's last pictures still wait for a worker, and the pages of albums without a kept page
// are read ahead as soon as the albums are known.
// `sheet`, when there is one, records what the job does for its workbook.
JobEnd DownloadAlbums(RunContext& context, const std::u16string& root, AlbumFeed& feed, JobSheet* sheet) {
  WindowOps& window = context.Window();
  AppState& state = context.state;
  JobEnd end{0, root, {}};

  context.failedPictures.Clear();
  context.savedPictures = 0;
  context.skippedPictures = 0;
  const DownloadLimits limits = state.settings.DownloadLimitsOf(SITE_JD);
  const PoolParams params{limits.threadCount, limits.timeoutSec, limits.minSizeKB, limits.maxSizeKB};
  const std::uint16_t flags = state.settings.NamingRulesOf(SITE_JD).saveFlags;

  std::vector<JobAlbum> chosen;  // the albums handed over so far
  std::vector<bool> readAhead;   // whose page is read by `pages`
  ProductReadAhead pages(context, {}, true);
  std::size_t nextPage = 0;

  PicturePool pool(context, params);
  std::thread poolThread;
  bool poolRuns = false;
  // Albums are over once the loop has passed them, except those whose pictures the pool still fetches.
  std::size_t inPool = 0;
  std::pair<std::size_t, std::size_t> shown{0, 0};
  const auto showProgress = [&](std::size_t passed) {
    const std::pair<std::size_t, std::size_t> now{passed - inPool, chosen.size()};
    if (now == shown) return;
    shown = now;
    window.ShowJobProgress(static_cast<std::int32_t>(now.first), static_cast<std::int32_t>(now.second));
  };
  auto finish = [&](const std::vector<std::shared_ptr<PoolAlbum>>& done) {
    inPool -= done.size();
    for (const std::shared_ptr<PoolAlbum>& album : done) {
      std::uint32_t kept = 0;
      for (const NamedPicture& picture : album->pictures.pictures) kept += picture.alreadySaved ? 1 : 0;
      context.savedPictures += static_cast<std::uint32_t>(album->saved) - kept;
      context.skippedPictures += kept;
      const std::vector<std::u16string> names = FinishAlbum(*album, flags, window);
      const std::size_t before = album->pictures.skipped;
      window.ShowAlbumProgress(album->albumIndex,
                               EndedAlbum(album->Count() + before, album->saved + before,
                                          album->AllSaved() && album->pictures.problem.empty()));
      if (sheet) sheet->Finished(album->albumIndex, album->savedAt, album->reasonAt, names);
      if (album->AllSaved() && album->pictures.problem.empty()) {
        end.completed[album->albumIndex] = static_cast<std::int32_t>(album->saved);
      }
    }
  };
  // A stop that came before the job must not be lost; one from an earlier job is over.
  context.downloadStopFlag = state.downloadState == DownloadState::StopRequested;
  const auto stopAsked = [&state] { return state.downloadState == DownloadState::StopRequested; };

  for (std::size_t i = 0; !stopAsked(); ++i) {
    feed.Listed(i);
    // The pool needs the next album's pictures before its workers run dry, not sooner.
    if (poolRuns) finish(pool.WaitForRoom(params.threadCount));
    showProgress(i);
    if (stopAsked()) break;
    if (i == chosen.size()) {
      const std::vector<std::int32_t> more = feed.TakeNew(stopAsked);
      if (more.empty()) break;
      for (const std::int32_t index : more) {
        chosen.push_back({index, AlbumAt(state.albumList, index)});
        if (sheet) sheet->AddAlbum(chosen.back());
        readAhead.push_back(NeedsPageRead(state, chosen.back()));
        if (readAhead.back()) pages.Add(chosen.back().record.pageUrl);
        if (chosen.back().record.remark.empty()) window.ShowAlbumProgress(index, {AlbumStage::Waiting});
      }
      showProgress(i);
    }
    const JobAlbum& album = chosen[i];
    // A product that could not be read has no pictures.
    if (!album.record.remark.empty()) continue;
    window.SetStatusLine(AlbumStatusText(i + 1, chosen.size()));
    window.SetProgressLine(kAlbumBegins);
    end.lastFolder = root;

    if (readAhead[i]) {
      ProductRead read = pages.Take(nextPage++);
      if (read.end != ProductReadEnd::Product) {
        window.SetStatusLine(read.reason);
        window.SetAlbumNote(album.index, read.reason);
        window.ShowAlbumProgress(album.index, EndedAlbum(0, 0, false));
        if (sheet) sheet->PageUnread(album.index, read.reason);
        continue;
      }
      state.keptPages.Keep(album.index, std::move(read.page));
    }
    // ?6: the albums handed to the job when an album is named; all of them unless a list is still
    // being retrieved.
    const JobCounts counts{static_cast<std::int32_t>(chosen.size()), AlbumCount(state.albumList)};
    AlbumPictures listed = ListAlbumPictures(context, album, root, counts);
    end.lastFolder = listed.folder;
    if (sheet) sheet->Listed(album.index, listed);
    context.skippedPictures += static_cast<std::uint32_t>(listed.skipped);
    // An album that came to nothing says why in its row, not only in a passing status line.
    if (listed.pictures.empty() && !listed.problem.empty()) window.SetAlbumNote(album.index, listed.problem);
    const std::size_t listedCount = listed.pictures.size() + listed.skipped;
    if (listed.pictures.empty() && !listed.problem.empty()) {
      window.ShowAlbumProgress(album.index, EndedAlbum(listedCount, listed.skipped, false));
    }
    // Nothing new to fetch, and nothing wrong: every picture is there from before.
    if (listed.pictures.empty() && listed.problem.empty() && !stopAsked()) {
      end.completed[album.index] = static_cast<std::int32_t>(listed.skipped);
      window.ShowAlbumProgress(album.index, EndedAlbum(listedCount, listed.skipped, true));
    }
    if (listed.pictures.empty() || stopAsked()) continue;
    end.queued += static_cast<std::uint32_t>(listed.pictures.size());

    if (flags & FLAG_THUNDER_ONLY) {
      // A long Chinese album name must still fit the file system's 255-byte name limit.
      WriteThunderList(listed, listed.folder + FitNameBytes(album.record.name, u".lst") + u".lst");
      // Nothing was fetched: the row keeps the count, with no state.
      window.ShowAlbumProgress(album.index, {AlbumStage::NotInJob, static_cast<std::int32_t>(listedCount)});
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
    // "打开" opens the album whose pictures are being fetched.
    window.ShowDownloadingAlbum(listed.folder);
    window.ShowAlbumProgress(album.index, {AlbumStage::Downloading, static_cast<std::int32_t>(listedCount)});
    auto queued = std::make_shared<PoolAlbum>();
    queued->albumIndex = album.index;
    queued->pictures = std::move(listed);
    pool.Add(std::move(queued));
    ++inPool;
  }
  // A stop ends the reads ahead too; the pool ends its running pictures and starts no more.
  feed.Leave();
  pages.Stop();
  if (stopAsked()) context.downloadStopFlag = true;
  pool.Close();
  if (poolRuns) {
    finish(pool.WaitEnd());
    poolThread.join();
  }
  // Stopped, the albums not begun are not over: the count stays where the stop left it.
  if (!stopAsked()) showProgress(chosen.size());
  return end;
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
  if (!job.feed && job.albums.empty()) window.ShowMessage(RevealProgramText(MSG_NO_ALBUM_CHOSEN));
  // A job that stops, or is walled, still gets the workbook of what it did.
  // Recorded whether or not the workbook is written: "导出商品表…" writes one later on demand.
  const bool sheetWanted = SheetWanted(state.sheet, state.settings.NamingRulesOf(SITE_JD).saveFlags);
  auto sheet = std::make_shared<JobSheet>(sheetWanted);
  {
    // Albums handed over at the start are in the workbook even when a stop comes before them.
    for (const std::int32_t index : job.albums) sheet->AddAlbum({index, AlbumAt(state.albumList, index)});
  }
  const JobEnd end = DownloadAlbums(context, savePath, *feed, sheet.get());
  // The tally below is the retrieval's, final once it has closed the feed.
  feed->WaitClosed();
  if (!(state.settings.NamingRulesOf(SITE_JD).saveFlags & FLAG_THUNDER_ONLY)) RecordDoneProducts(state, savePath, end);
  std::u16string workbook;
  {
    // The products of the list that could not be read are never handed to the job: they are in
    // its workbook all the same, in their place.
    for (std::int32_t index = 0; index < AlbumCount(state.albumList); ++index) {
      AlbumRecord record = AlbumAt(state.albumList, index);
      if (!record.remark.empty()) sheet->AddAlbum({index, std::move(record)});
    }
  }
  if (sheetWanted && !sheet->Products().empty()) {
    window.SetProgressLine(kWritingSheet);
    workbook = WriteJobWorkbook(*sheet, state.sheet, savePath);
  }
  // After a list the tally of its products stays in sight, and so do pictures that failed, in one
  // line: "下载完毕，共3个商品：成功2个，失败1个，2张图片下载失败：服务器回答 HTTP 404 2张"; the
  // workbook is named last.
  const ProductTally& products = state.products;
  std::u16string closing;
  if (products.listed > 1) closing = ProductTallyText(products);
  if (context.failedPictures.Total() > 0) {
    closing += (closing.empty() ? u"" : u"，") + FailureCountsText(context.failedPictures);
  }
  if (sheetWanted && !sheet->Products().empty()) closing += (closing.empty() ? u"" : u"，") + WorkbookNote(workbook);
  // The front end first, then the state: a press that still sees "终止下载" stops nothing new. The
  // closing line comes before the state too, so that nothing of this job reaches the window once
  // another can start.
  window.EndDownloadUi();
  if (!closing.empty()) window.SetStatusLine(kJobDone + (u"，" + closing));
  if (!workbook.empty()) window.ShowProductSheet(workbook);
  state.lastJobSheet.Keep(std::move(sheet));
  state.downloadState = DownloadState::Idle;

  if (end.queued > 0 && (state.settings.NamingRulesOf(SITE_JD).saveFlags & FLAG_OPEN_FOLDER)) {
    window.OpenFolder(end.lastFolder);
  }
}

}  // namespace velkado
