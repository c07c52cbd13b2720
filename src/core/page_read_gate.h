#pragma once
// What every page read of a run shares: the pace, the wait after a "too frequent" wall, and
// whether a login or a verification wall stands that nobody passed, after which no page is read.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/page_pace.h"

namespace velkado {

class PageReadGate {
 public:
  // A new retrieval: the gap and the wait as set, the allowance at once, no wall standing.
  void Restart(std::chrono::milliseconds gap, std::chrono::milliseconds wallWait);

  PagePace& Pace() { return pace_; }
  std::chrono::milliseconds WallWait() const;

  // A list passes login and verification walls in the login browser and, failing that, reads no
  // further page; a single product reports them as it always has.
  void SetPassWalls(bool on) { passWalls_ = on; }
  bool PassWalls() const { return passWalls_; }

  // A "too frequent" wall met: the pace pauses for the wall wait and slows down, once for the
  // readers that met the same wall. Returns the wait.
  std::chrono::milliseconds MetTooFrequent();
  std::uint32_t TooFrequentWalls() const { return tooFrequentWalls_; }

  // A login or verification wall that stays: no page is read any more in this run.
  void Close(const std::u16string& wallAddress);
  bool Closed() const { return closed_; }
  std::u16string ClosedAt() const;

  // One person passes a wall at a time: `pass` runs under a lock, unless another reader passed a
  // wall while this one waited for it; then this reader just reads again. Returns whether to read
  // again (`pass` returned true, or another reader's pass did).
  bool Pass(std::uint32_t seenPasses, const std::function<bool()>& pass);
  std::uint32_t Passes() const { return passes_; }

 private:
  PagePace pace_;
  std::atomic<bool> passWalls_{false};
  std::atomic<bool> closed_{false};
  std::atomic<std::uint32_t> tooFrequentWalls_{0};
  std::atomic<std::uint32_t> passes_{0};
  mutable std::mutex mutex_;
  std::chrono::milliseconds wallWait_{300'000};
  std::u16string closedAt_;
  std::mutex passMutex_;
};

}  // namespace velkado
