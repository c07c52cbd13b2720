#include "core/run_context.h"

#include <cassert>
#include <system_error>
#include <utility>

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

void LiveWorkers::WaitNone() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return count_ == 0; });
}

bool LiveWorkers::WaitNone(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return count_ == 0; });
}

void RunContext::AttachWindow(WindowOps& window) { window_ = &window; }

WindowOps& RunContext::Window() const {
  assert(window_ != nullptr);
  return *window_;
}

}  // namespace velkado
