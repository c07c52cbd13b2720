#include "session/session.h"

#include <utility>

#include "analysis/retrieval.h"
#include "core/album_list.h"
#include "core/logic_threads.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/download_job.h"

namespace velkado {

CommandOutcome Session::StartRetrieval(const std::u16string& address) {
  AppState& state = context_.state;
  if (!state.ready || stopped_) return CommandOutcome::Refused;
  if (feeding_) {
    RequestStops();
    return CommandOutcome::StopRequested;
  }
  // The album list is not emptied under a running download job.
  if (state.downloadState != DownloadState::Idle) return CommandOutcome::Refused;
  RetrievalState expected = RetrievalState::Idle;
  if (!state.retrievalState.compare_exchange_strong(expected, RetrievalState::Running)) {
    expected = RetrievalState::Running;
    state.retrievalState.compare_exchange_strong(expected, RetrievalState::StopRequested);
    return CommandOutcome::StopRequested;
  }
  context_.Window().ClearAlbumRows();
  ClearAlbums(state.albumList);
  state.keptPages.Clear();
  // A list skips the products the record of the folder it is downloaded into has as done.
  state.listSaveFolder = SaveFolder();
  if (!threads_.Start([this, address] { RetrieveThenDownload(address); })) {
    state.retrievalState = RetrievalState::Idle;
    context_.Window().ShowMessage(kRetrievalThreadFailed);
    return CommandOutcome::NoThread;
  }
  return CommandOutcome::Started;
}

void Session::RetrieveThenDownload(const std::u16string& address) {
  ListDownloadStarter startListDownload;
  if (overlapLists_) {
    startListDownload = [this](std::shared_ptr<AlbumFeed> feed) {
      DownloadJob job{SaveFolder(), {}, std::move(feed)};
      // Before the job runs, so that a stop of the job also finds the retrieval.
      feeding_ = true;
      if (StartJob(std::move(job)) == CommandOutcome::Started) return true;
      feeding_ = false;
      return false;
    };
  }
  RetrievalResult result = RunRetrieval(context_, address, startListDownload);
  feeding_ = false;
  if (result.downloadNow) StartDownload(SaveFolder(), std::move(result.albums));
}

CommandOutcome Session::StartDownload(const std::u16string& saveFolder, std::vector<std::int32_t> albums) {
  return StartJob(DownloadJob{saveFolder, std::move(albums), nullptr});
}

CommandOutcome Session::StartJob(DownloadJob job) {
  AppState& state = context_.state;
  // The button and a retrieval's automatic download may come at the same moment as each other or
  // as the end of a job: only one caller may find the state idle, and a stop request never turns
  // an idle state into a stopping one that no job would clear.
  DownloadState current = state.downloadState.load();
  for (;;) {
    if (current == DownloadState::Idle) {
      if (stopped_) return CommandOutcome::Refused;
      if (state.downloadState.compare_exchange_weak(current, DownloadState::Running)) break;
    } else if (job.feed) {
      return CommandOutcome::Refused;  // a retrieval's download stops no job
    } else if (state.downloadState.compare_exchange_weak(current, DownloadState::StopRequested)) {
      context_.downloadStopFlag = true;
      if (feeding_) RequestStops();
      return CommandOutcome::StopRequested;
    }
  }
  // A Stop() that came while this call took the idle state found nothing to stop: undo.
  if (stopped_) {
    state.downloadState = DownloadState::Idle;
    return CommandOutcome::Refused;
  }
  if (!threads_.Start([this, job = std::move(job)] { RunDownloadJob(context_, job); })) {
    state.downloadState = DownloadState::Idle;
    context_.Window().ShowMessage(kJobThreadFailed);
    return CommandOutcome::NoThread;
  }
  return CommandOutcome::Started;
}

void Session::Stop() {
  stopped_ = true;
  RequestStops();
}

void Session::RequestStops() {
  AppState& state = context_.state;
  RetrievalState running = RetrievalState::Running;
  state.retrievalState.compare_exchange_strong(running, RetrievalState::StopRequested);
  DownloadState current = state.downloadState.load();
  while (current != DownloadState::Idle && current != DownloadState::StopRequested) {
    if (state.downloadState.compare_exchange_weak(current, DownloadState::StopRequested)) {
      context_.downloadStopFlag = true;
      break;
    }
  }
}

void Session::SetSaveFolder(const std::u16string& folder) {
  std::lock_guard lock(saveFolderMutex_);
  saveFolder_ = folder;
}

std::u16string Session::SaveFolder() const {
  std::lock_guard lock(saveFolderMutex_);
  return saveFolder_;
}

}  // namespace velkado
