/*
 * Joins the pace of page reads with the walls met during a run. The settings and the closing
 * address sit under one mutex, while passing a wall has its own, so other calls need not wait
 * while `pass` runs.
 */
#include "core/page_read_gate.h"

namespace velkado {

void PageReadGate::Restart(std::chrono::milliseconds gap, std::chrono::milliseconds wallWait) {
  pace_.Restart(gap);
  std::lock_guard lock(mutex_);
  wallWait_ = wallWait;
  closedAt_.clear();
  closed_ = false;
  tooFrequentWalls_ = 0;
}

std::chrono::milliseconds PageReadGate::WallWait() const {
  std::lock_guard lock(mutex_);
  return wallWait_;
}

std::chrono::milliseconds PageReadGate::MetTooFrequent() {
  const std::chrono::milliseconds wait = WallWait();
  if (pace_.BackOff(wait)) ++tooFrequentWalls_;
  return wait;
}

void PageReadGate::Close(const std::u16string& wallAddress) {
  std::lock_guard lock(mutex_);
  // The first wall's address stays; later calls change nothing.
  if (closed_) return;
  closedAt_ = wallAddress;
  closed_ = true;
}

std::u16string PageReadGate::ClosedAt() const {
  std::lock_guard lock(mutex_);
  return closedAt_;
}

bool PageReadGate::Pass(std::uint32_t seenPasses, const std::function<bool()>& pass) {
  std::lock_guard lock(passMutex_);
  if (closed_) return false;
  // A reader that saw 2 passes and finds 3 after waiting for the lock returns without calling
  // `pass`.
  if (passes_ != seenPasses) return true;  // passed by another reader meanwhile
  if (!pass()) return false;
  ++passes_;
  return true;
}

}  // namespace velkado
