#include "core/kept_pages.h"

#include <utility>

namespace velkado {

void KeptPages::Keep(std::int32_t albumIndex, KeptPage page) {
  std::lock_guard lock(mutex_);
  pages_[albumIndex] = std::move(page);
}

std::optional<KeptPage> KeptPages::Take(std::int32_t albumIndex) {
  std::lock_guard lock(mutex_);
  const auto found = pages_.find(albumIndex);
  if (found == pages_.end()) return std::nullopt;
  KeptPage page = std::move(found->second);
  pages_.erase(found);
  return page;
}

bool KeptPages::Holds(std::int32_t albumIndex) const {
  std::lock_guard lock(mutex_);
  return pages_.contains(albumIndex);
}

std::size_t KeptPages::Count() const {
  std::lock_guard lock(mutex_);
  return pages_.size();
}

void KeptPages::Clear() {
  std::lock_guard lock(mutex_);
  pages_.clear();
}

}  // namespace velkado
