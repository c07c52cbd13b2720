#pragma once
// SIGINT and SIGTERM for velkado-cli, taken by a thread of its own with sigwait instead of a
// handler, so that a stop runs as ordinary code: the first signal calls the stop action on that
// thread and the run winds down in order; a second one ends the process at once.
#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace velkado {

class StopSignals {
public:
  // Blocks both signals in the calling thread, and so in every thread it starts later: construct
  // it before any other thread of the run.
  StopSignals();
  // Ends the watching thread and gives the calling thread its old signal mask back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Starts watching; `onStop` runs on the watching thread when the first signal comes.
  void Watch(std::function<void()> onStop);
  // The signal that came (SIGINT or SIGTERM), or 0.
  int Received() const { return received_; }

private:
  sigset_t oldMask_{};
  std::atomic<int> received_{0};
  std::atomic<bool> finished_{false};
  std::thread watcher_;
};

}  // namespace velkado
