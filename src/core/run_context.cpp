#include "core/run_context.h"

#include <cassert>
#include <system_error>
#include <utility>

#include "core/window_ops.h"

namespace velkado {

bool StartSystemThread(std::thread& thread, std::function<void()> body) {
  try {
    thread = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;  // no thread to be had (resource limits); the caller reports it
  }
  return true;
}

void LiveWorkers::Enter() {
  std::lock_guard lock(mutex_);
  ++count_;
}

void LiveWorkers::Leave() {
  // Notified under the lock: a waiter may end the run the moment it sees zero.
  std::lock_guard lock(mutex_);
  --count_;
  changed_.notify_all();
}

int LiveWorkers::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool LiveWorkers::WaitNone(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return count_ == 0; });
}

void RunContext::AttachWindow(WindowOps& window) {
  window_ = &window;
  pictures.notifyWindow = &window;
  pictures.statusControlId = kProgressLineId;
}

WindowOps& RunContext::Window() const {
  assert(window_ != nullptr);
  return *window_;
}

void RunContext::StartDownload() {
  // The button and a retrieval's automatic download may come at the same moment as each other or
  // as the end of a job: only one caller may find the state idle, and a stop request never turns
  // an idle state into a stopping one that no job would clear.
  DownloadState current = state.downloadState.load();
  for (;;) {
    if (current == DownloadState::Idle) {
      if (state.downloadState.compare_exchange_weak(current, DownloadState::Running)) break;
    } else if (state.downloadState.compare_exchange_weak(current, DownloadState::StopRequested)) {
      downloadStopFlag = true;
      return;
    }
  }
  if (!startDownloadJob || !startDownloadJob()) {
    state.downloadState = DownloadState::Idle;
    Window().ShowMessage(kJobThreadFailed);
  }
}

}  // namespace velkado
