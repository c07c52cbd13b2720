#pragma once
// Everything one run shares, created before any window and alive until the process ends; the
// front end passes it by reference to the window and to every thread body.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "core/app_state.h"
#include "core/picture_queue.h"

namespace velkado {

class HttpClient;
class WindowOps;

// The message when the download job's thread cannot be started.
inline constexpr char16_t kJobThreadFailed[] = u"Create thread:DownJobFunc failed.";

// The worker pool's values, copied from the current download parameters when a job starts and
// fixed for the whole job.
struct PoolParams {
  std::uint32_t threadCount = 5;  // most workers at once, 1 to 15
  std::uint32_t timeoutSec = 30;  // each read of a picture's reply may wait this long
  std::uint32_t minSizeKB = 0;    // 0: no lower limit
  std::uint32_t maxSizeKB = 0;    // 0: no upper limit
};

// Starts `body` on a new thread held in `thread`; false, with `thread` left empty, when the
// system gives no thread.
using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()> body)>;
bool StartSystemThread(std::thread& thread, std::function<void()> body);

// Counts the pool's worker threads that are still alive. A stopped batch leaves its workers
// running on their own; whoever ends the run (or a test) can wait for them here.
class LiveWorkers {
public:
  void Enter();
  // The worker's last touch of the run's state.
  void Leave();
  int Count() const;
  // True once no worker is alive; false when `timeout` passes first.
  bool WaitNone(std::chrono::milliseconds timeout) const;

private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int count_ = 0;
};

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
  PictureQueue pictures;
  std::atomic<bool> downloadStopFlag{false};     // the workers stop; cleared when a batch starts
  std::atomic<bool> downloadRunningFlag{false};  // while the worker pool runs a batch
  HttpClient* const http;  // the run's client; shared by every thread
  // Set by the front end: starts the download job on its own thread; false when it could not.
  std::function<bool()> startDownloadJob;

  // The worker pool. `poolParams` is written by the download job while no batch runs.
  PoolParams poolParams;
  ThreadStarter startPoolThread = StartSystemThread;  // the batch thread and every worker
  LiveWorkers liveWorkers;

private:
  WindowOps* window_ = nullptr;
};

}  // namespace velkado
