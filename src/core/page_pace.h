#pragma once
// When the next page read of a run may start. JD walls a client that reads its pages quickly, so
// after a first few reads at once (one product with its colours, description and video) reads
// start one per gap, the gap drawn anew each time between half and one and a half of the set gap.
// Picture files are not paced: only requests to JD's page and data hosts come here.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>

namespace velkado {

class PagePace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kReadsAtOnce = 6;
  static constexpr std::chrono::milliseconds kLongestGap{60'000};

  PagePace();

  // A new run: the set gap (0 paces nothing) and a fresh allowance of reads at once.
  void Restart(std::chrono::milliseconds gap);

  // Waits until this read may start. False when `stopped` said so first (asked about every tenth of
  // a second); `waiting`, when given, is told the seconds left of a pause after a wall, once a second.
  bool WaitTurn(const std::function<bool()>& stopped, const std::function<void(int secondsLeft)>& waiting = {});

  // After a "too frequent" wall: no read starts for `pause`, and the gap doubles (at most kLongestGap).
  // A wall met while a pause runs is the same wall, met by a reader that started before it: false,
  // and nothing changes.
  bool BackOff(std::chrono::milliseconds pause);

  std::chrono::milliseconds Gap() const;
  std::uint32_t ReadsStarted() const;

 private:
  mutable std::mutex mutex_;
  std::mt19937 random_;
  std::chrono::milliseconds gap_{0};
  int startedAtOnce_ = 0;
  std::uint32_t started_ = 0;
  Clock::time_point nextStart_{};
  Clock::time_point pausedUntil_{};
};

}  // namespace velkado
