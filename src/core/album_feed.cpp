/*
 * Passes album indices from a producer to a consumer through one list that only grows, with two
 * counts marking how far the consumer has come. One mutex guards it all. Both sides wait on the
 * same condition variable, so each change wakes all waiters.
 */
#include "core/album_feed.h"

#include <chrono>

namespace velkado {
namespace {

// A stop is a flag nobody signals the feed about: it is looked at this often while a side waits.
constexpr std::chrono::milliseconds kStopLook{50};

}  // namespace

void AlbumFeed::Add(const std::vector<std::int32_t>& albums) {
  {
    std::lock_guard lock(mutex_);
    if (left_ || closed_) return;
    albums_.insert(albums_.end(), albums.begin(), albums.end());
  }
  changed_.notify_all();
}

void AlbumFeed::WaitForRoom(std::size_t most, const std::function<bool()>& stop) {
  // With `most` 3, 10 added and 8 listed, 2 are waiting and the call returns at once. `stop` runs
  // under the lock, so it must not call the feed.
  std::unique_lock lock(mutex_);
  while (!left_ && albums_.size() - listed_ >= most && !stop()) changed_.wait_for(lock, kStopLook);
}

void AlbumFeed::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::vector<std::int32_t> AlbumFeed::TakeNew(const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  while (taken_ == albums_.size() && !closed_ && !stop()) changed_.wait_for(lock, kStopLook);
  // Leaves taken_ as it was, so albums not handed out stay in the feed.
  if (stop()) return {};
  std::vector<std::int32_t> taken(albums_.begin() + static_cast<std::ptrdiff_t>(taken_), albums_.end());
  taken_ = albums_.size();
  return taken;
}

void AlbumFeed::Listed(std::size_t count) {
  {
    std::lock_guard lock(mutex_);
    listed_ = count;
  }
  changed_.notify_all();
}

void AlbumFeed::Leave() {
  {
    std::lock_guard lock(mutex_);
    left_ = true;
  }
  changed_.notify_all();
}

void AlbumFeed::WaitClosed() {
  std::unique_lock lock(mutex_);
  // Takes no stop: only Close ends this wait.
  changed_.wait(lock, [this] { return closed_; });
}

std::size_t AlbumFeed::AddedCount() const {
  std::lock_guard lock(mutex_);
  return albums_.size();
}

}  // namespace velkado
