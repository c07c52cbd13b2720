#pragma once
// The run's logic threads (start-up exchange, retrieval, download job, the window's preview
// rebuild): started detached, as nothing ever joins them, and counted, so that whoever ends the
// run (the command line, a test) can wait until none is left before the run's state goes.
#include <chrono>
#include <functional>

#include "core/run_context.h"

namespace velkado {

class LogicThreads {
 public:
  explicit LogicThreads(ThreadStarter starter = StartSystemThread) : starter_(std::move(starter)) {}

  // Runs `body` on a new detached thread; false when no thread could be started.
  bool Start(std::function<void()> body);
  // True once every thread started here has ended; false when `timeout` passes first.
  bool WaitNone(std::chrono::milliseconds timeout) const { return live_.WaitNone(timeout); }
  // Returns once every thread started here has ended.
  void WaitNone() const { live_.WaitNone(); }

 private:
  ThreadStarter starter_;
  LiveWorkers live_;
};

}  // namespace velkado
