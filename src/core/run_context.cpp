#include "core/run_context.h"

#include <cassert>

#include "core/window_ops.h"

namespace velkado {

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
  std::uint8_t current = state.downloadState.load();
  for (;;) {
    if (current == kDownloadIdle) {
      if (state.downloadState.compare_exchange_weak(current, kDownloadRunning)) break;
    } else if (state.downloadState.compare_exchange_weak(current, kDownloadStopRequested)) {
      downloadStopFlag = 1;
      return;
    }
  }
  if (!startDownloadJob || !startDownloadJob()) {
    state.downloadState = kDownloadIdle;
    Window().ShowMessage(kJobThreadFailed);
  }
}

}  // namespace velkado
