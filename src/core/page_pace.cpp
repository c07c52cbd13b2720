#include "core/page_pace.h"

#include <algorithm>
#include <thread>

namespace velkado {
namespace {

constexpr std::chrono::milliseconds kStopPoll{100};
constexpr std::chrono::milliseconds kGapAfterWall{1000};

}  // namespace

PagePace::PagePace() : random_(std::random_device{}()) {}

void PagePace::Restart(std::chrono::milliseconds gap) {
  std::lock_guard lock(mutex_);
  gap_ = std::clamp(gap, std::chrono::milliseconds(0), kLongestGap);
  startedAtOnce_ = 0;
  nextStart_ = Clock::now();
  pausedUntil_ = {};
}

bool PagePace::WaitTurn(const std::function<bool()>& stopped, const std::function<void(int)>& waiting) {
  int lastShown = -1;
  for (;;) {
    if (stopped && stopped()) return false;
    Clock::time_point startAt;
    bool paused = false;
    {
      std::lock_guard lock(mutex_);
      const Clock::time_point now = Clock::now();
      if (now < pausedUntil_) {
        startAt = pausedUntil_;
        paused = true;
      } else if (gap_.count() == 0) {
        ++started_;
        return true;
      } else if (startedAtOnce_ < kReadsAtOnce || now >= nextStart_) {
        // The reads at once start now; the one after them waits a gap from the last of them.
        if (startedAtOnce_ < kReadsAtOnce) ++startedAtOnce_;
        std::uniform_real_distribution<double> factor(0.5, 1.5);
        nextStart_ = now + std::chrono::duration_cast<Clock::duration>(gap_ * factor(random_));
        ++started_;
        return true;
      } else {
        startAt = nextStart_;
      }
    }
    if (paused && waiting) {
      const auto left = std::chrono::ceil<std::chrono::seconds>(startAt - Clock::now());
      const int seconds = static_cast<int>(left.count());
      if (seconds != lastShown && seconds > 0) {
        lastShown = seconds;
        waiting(seconds);
      }
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(startAt - Clock::now(), kStopPoll));
  }
}

bool PagePace::BackOff(std::chrono::milliseconds pause) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  if (now < pausedUntil_) return false;
  pausedUntil_ = now + pause;
  // A run that paced nothing is paced from now on: JD has said it reads too fast.
  gap_ = gap_.count() == 0 ? kGapAfterWall : std::min(gap_ * 2, kLongestGap);
  // After the pause reads start one per gap, with no new allowance at once.
  startedAtOnce_ = kReadsAtOnce;
  nextStart_ = pausedUntil_;
  return true;
}

std::chrono::milliseconds PagePace::Gap() const {
  std::lock_guard lock(mutex_);
  return gap_;
}

std::uint32_t PagePace::ReadsStarted() const {
  std::lock_guard lock(mutex_);
  return started_;
}

}  // namespace velkado
