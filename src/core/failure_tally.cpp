/*
 * Counts failures by reason text; each member function locks the same mutex, and Counts returns a
 * copy, so its caller can read it while Add goes on.
 */
#include "core/failure_tally.h"

namespace velkado {

void FailureTally::Add(const std::u16string& reason) {
  std::lock_guard lock(mutex_);
  // The search keeps one entry per text, so a repeated reason raises its count.
  for (auto& [text, count] : counts_) {
    if (text == reason) {
      ++count;
      return;
    }
  }
  counts_.emplace_back(reason, 1);
}

void FailureTally::Clear() {
  std::lock_guard lock(mutex_);
  counts_.clear();
}

std::uint32_t FailureTally::Total() const {
  std::lock_guard lock(mutex_);
  std::uint32_t total = 0;
  for (const auto& entry : counts_) total += entry.second;
  return total;
}

std::vector<std::pair<std::u16string, std::uint32_t>> FailureTally::Counts() const {
  std::lock_guard lock(mutex_);
  return counts_;
}

}  // namespace velkado
