#pragma once
// Everything one run shares, created before any window and alive until the process ends; the
// front end passes it by reference to the window and to every thread body.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>

#include "core/app_state.h"
#include "core/failure_tally.h"
#include "core/page_read_gate.h"

namespace velkado {

class BrowserPages;
class HttpClient;
class WindowOps;

// Starts `body` on a new thread held in `thread`; false, with `thread` left empty, when the
// system gives no thread.
using ThreadStarter = std::function<bool(std::thread& thread, std::function<void()> body)>;
bool StartSystemThread(std::thread& thread, std::function<void()> body);

// Counts threads that are still alive. A stopped batch leaves its workers running on their own;
// whoever ends the run (or a test) can wait for them here.
class LiveWorkers {
public:
  void Enter();
  // The thread's last touch of the run's state.
  void Leave();
  int Count() const;
  // True once no thread is alive; false when `timeout` passes first.
  bool WaitNone(std::chrono::milliseconds timeout) const;
  // Returns once no thread is alive, however long that takes.
  void WaitNone() const;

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

  // Once, when the front end is set up and before any thread that reports to it starts: the
  // logic reports to the front end through Window().
  void AttachWindow(WindowOps& window);
  WindowOps& Window() const;

  AppState state;
  std::atomic<bool> downloadStopFlag{false};  // the picture fetches stop at once; set again by each job
  HttpClient* const http;  // the run's client; shared by every thread
  // The logged-in browser, when the front end has one to read pages with; else none. Set before
  // any retrieval starts.
  BrowserPages* browserPages = nullptr;

  ThreadStarter startPoolThread = StartSystemThread;  // the worker pool's thread and every worker
  LiveWorkers liveWorkers;
  FailureTally failedPictures;  // of the current (or last) download job, by reason
  // Of the current (or last) download job: pictures saved, and pictures its histories said were
  // there already (not fetched again).
  std::atomic<std::uint32_t> savedPictures{0};
  std::atomic<std::uint32_t> skippedPictures{0};
  // Product pages are read at most two at once, by whichever thread reads them, to stay polite to
  // JD; a thread holds a slot for the whole read of one product (desktop and phone page).
  std::counting_semaphore<2> pageReadSlots{2};
  // The pace of every page read and the walls met, for the current retrieval and what it downloads.
  PageReadGate pageReads;

private:
  WindowOps* window_ = nullptr;
};

}  // namespace velkado
