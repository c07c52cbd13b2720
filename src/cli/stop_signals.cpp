/*
 * Receives SIGINT and SIGTERM synchronously: both stay blocked, and one watcher thread collects
 * them with sigwait, sharing two atomics with the object that owns it.
 */
#include "cli/stop_signals.h"

#include <pthread.h>

#include <cstdlib>
#include <utility>

namespace velkado {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, &oldMask_);
}

StopSignals::~StopSignals() {
  if (watcher_.joinable()) {
    // Must be set before the signal is sent: the watcher tests it on waking, ahead of received_,
    // and would otherwise call onStop or exit the process.
    finished_ = true;
    pthread_kill(watcher_.native_handle(), SIGTERM);  // wakes sigwait; seen as the end, not a stop
    watcher_.join();
  }
  pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

void StopSignals::Watch(std::function<void()> onStop) {
  watcher_ = std::thread([this, onStop = std::move(onStop)] {
    const sigset_t set = StopSet();
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (finished_) return;
      if (received_ != 0) std::_Exit(128 + signal);  // asked twice: no more waiting
      received_ = signal;
      onStop();
    }
  });
}

}  // namespace velkado
