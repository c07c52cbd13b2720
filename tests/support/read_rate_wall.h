#pragma once
// A shop's wall against fast readers, as JD raises it: a client that starts more than `limit` page
// reads within `window` is walled for `wallFor`; every read meanwhile is answered with the wall.
#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>

namespace velkado::test {

class ReadRateWall {
 public:
  using Clock = std::chrono::steady_clock;
  ReadRateWall(std::size_t limit, std::chrono::milliseconds window, std::chrono::milliseconds wallFor)
      : limit_(limit), window_(window), wallFor_(wallFor) {}

  // One page read starts: false when it meets the wall (raised now or earlier).
  bool Admit() {
    std::lock_guard lock(mutex_);
    const Clock::time_point now = Clock::now();
    ++reads_;
    if (now < wallUntil_) {
      ++walled_;
      return false;
    }
    starts_.push_back(now);
    while (!starts_.empty() && now - starts_.front() > window_) starts_.pop_front();
    if (starts_.size() <= limit_) return true;
    ++walls_;
    ++walled_;
    wallUntil_ = now + wallFor_;
    starts_.clear();
    return false;
  }

  std::size_t Walls() const {
    std::lock_guard lock(mutex_);
    return walls_;
  }
  std::size_t Reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  std::size_t WalledReads() const {
    std::lock_guard lock(mutex_);
    return walled_;
  }

 private:
  const std::size_t limit_;
  const std::chrono::milliseconds window_, wallFor_;
  mutable std::mutex mutex_;
  std::deque<Clock::time_point> starts_;
  Clock::time_point wallUntil_{};
  std::size_t walls_ = 0, reads_ = 0, walled_ = 0;
};

}  // namespace velkado::test
