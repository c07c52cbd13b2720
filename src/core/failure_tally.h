#pragma once
// Pictures of a download job that failed, counted by reason; the workers add to it at once.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace velkado {

class FailureTally {
public:
  void Add(const std::u16string& reason);
  void Clear();
  std::uint32_t Total() const;
  // Each reason with its count, in the order the reasons first came.
  std::vector<std::pair<std::u16string, std::uint32_t>> Counts() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::u16string, std::uint32_t>> counts_;
};

}  // namespace velkado
