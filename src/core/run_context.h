#pragma once
// Everything one run shares, created before any window and alive until the process ends; the
// front end passes it by reference to the window and to every thread body.
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/app_state.h"
#include "core/picture_list.h"

namespace velkado {

class HttpClient;
class WindowOps;

// The message when the download job's thread cannot be started.
inline constexpr char16_t kJobThreadFailed[] = u"Create thread:DownJobFunc failed.";

class RunContext {
public:
  explicit RunContext(HttpClient* client = nullptr) : http(client) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // Once, when the main window is set up and before any thread that calls it starts: the logic
  // reaches the window through Window(), and the workers write their progress through the
  // picture list's notifyWindow.
  void AttachWindow(WindowOps& window);
  WindowOps& Window() const;

  // The download button: with no job running, downloadState 1 and the job is started through
  // startDownloadJob; otherwise a stop request (downloadState 3, downloadStopFlag 1) and no new job.
  // A job that cannot be started is reported and downloadState goes back to 0.
  void StartDownload();

  AppState state;
  ST_PICTURELIST pictures;
  std::atomic<std::uint8_t> downloadStopFlag{0};     // 1: the workers stop; cleared when a batch starts
  std::atomic<std::uint8_t> downloadRunningFlag{0};  // 1 while the worker pool runs a batch
  HttpClient* const http;  // the run's client; shared by every thread
  // Set by the front end: starts the download job on its own thread; false when it could not.
  std::function<bool()> startDownloadJob;

private:
  WindowOps* window_ = nullptr;
};

}  // namespace velkado
