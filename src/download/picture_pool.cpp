#include "download/picture_pool.h"

#include <algorithm>
#include <thread>

#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/job_messages.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// A stop is a flag nobody signals the pool about: it is looked at this often while the pool waits.
constexpr std::chrono::milliseconds kStopLook{50};

}  // namespace

std::u16string DownloadedText(std::size_t done, std::size_t total) {
  return kDownloadedBegin + NumberText(static_cast<long long>(done)) + u"/" +
         NumberText(static_cast<long long>(total)) + kDownloadedEnd;
}

PicturePool::PicturePool(RunContext& context, const PoolParams& params) : context_(context), params_(params) {}

void PicturePool::Add(std::shared_ptr<PoolAlbum> album) {
  {
    std::lock_guard lock(mutex_);
    const std::size_t count = album->Count();
    album->savedAt.assign(count, false);
    album->reasonAt.assign(count, {});
    total_ += count;
    if (count == 0 || finished_) {
      // Nothing to fetch, or the pool has stopped: done at once, with nothing saved.
      album->ended = count;
      endedCount_ += count;
      done_.push_back(std::move(album));
    } else {
      for (std::size_t index = 0; index < count; ++index) waiting_.push_back({album, index});
    }
  }
  changed_.notify_all();
}

void PicturePool::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

void PicturePool::EndPicture(const std::shared_ptr<PoolAlbum>& album, std::size_t index, bool saved) {
  ++endedCount_;
  ++album->ended;
  if (saved) {
    ++album->saved;
    album->savedAt[index] = true;
  }
  if (album->ended == album->Count()) done_.push_back(album);
}

std::vector<std::shared_ptr<PoolAlbum>> PicturePool::TakeDone() {
  std::vector<std::shared_ptr<PoolAlbum>> done;
  done.swap(done_);
  return done;
}

void PicturePool::Run() {
  WindowOps& window = context_.Window();
  const std::size_t workers = std::max<std::size_t>(1, params_.threadCount);
  std::vector<std::thread> slots(workers);
  std::vector<std::size_t> freeSlots;
  for (std::size_t slot = workers; slot > 0; --slot) freeSlots.push_back(slot - 1);
  std::size_t running = 0;
  bool began = false;
  std::size_t lastShown = 0;
  std::size_t lastTotal = 0;

  std::unique_lock lock(mutex_);
  for (;;) {
    // Workers that ended give their slot back.
    while (!ended_.empty()) {
      Ended end = std::move(ended_.back());
      ended_.pop_back();
      lock.unlock();
      slots[end.slot].join();
      lock.lock();
      --running;
      freeSlots.push_back(end.slot);
      EndPicture(end.album, end.index, end.saved);
    }
    const bool stop = context_.downloadStopFlag.load();
    const std::size_t waitingBefore = waiting_.size();
    // Each free slot takes the next waiting picture. A picture whose worker cannot be started has
    // ended unsaved, so nothing waits for it; the slot takes the one after it.
    while (!stop && !freeSlots.empty() && !waiting_.empty()) {
      Queued next = std::move(waiting_.front());
      waiting_.pop_front();
      if (next.album->pictures.pictures[next.index].alreadySaved) {
        EndPicture(next.album, next.index, true);  // whole on disk from before: nothing to fetch
        continue;
      }
      began = true;
      const std::size_t slot = freeSlots.back();
      context_.liveWorkers.Enter();
      const bool ok = context_.startPoolThread(slots[slot], [this, slot, next] {
        const AlbumPictures& album = next.album->pictures;
        const PictureOutcome outcome = DownloadPicture(*context_.http, album.folder, album.pictures[next.index], next.index,
                                                       params_, &context_.downloadStopFlag);
        if (outcome.result == PictureResult::Failed) {
          context_.failedPictures.Add(outcome.reason);
          next.album->failures.Add(outcome.reason);
          next.album->reasonAt[next.index] = outcome.reason;  // this worker's own element
        }
        {
          std::lock_guard endLock(mutex_);
          ended_.push_back({slot, next.album, next.index, outcome.result == PictureResult::Saved});
        }
        changed_.notify_all();
        context_.liveWorkers.Leave();
      });
      if (ok) {
        freeSlots.pop_back();
        ++running;
      } else {
        context_.liveWorkers.Leave();
        EndPicture(next.album, next.index, false);
      }
    }
    // The job lists its next album once few pictures wait.
    if (waiting_.size() != waitingBefore) changed_.notify_all();
    const bool last = running == 0 && (stop || (closed_ && waiting_.empty()));
    if (endedCount_ != lastShown || total_ != lastTotal || (last && began)) {
      lastShown = endedCount_;
      lastTotal = total_;
      const std::u16string text = DownloadedText(endedCount_, total_);
      const bool any = total_ > 0;
      lock.unlock();
      if (any) window.SetProgressLine(text);
      lock.lock();
      changed_.notify_all();  // whoever waits for room or done albums
    }
    if (last) break;
    if (!ended_.empty()) continue;
    changed_.wait_for(lock, kStopLook);
  }
  // After a stop the pictures that never started end unsaved, so that their albums are finished
  // all the same (corrected, without a history).
  for (const Queued& left : waiting_) EndPicture(left.album, left.index, left.album->pictures.pictures[left.index].alreadySaved);
  waiting_.clear();
  finished_ = true;
  lock.unlock();
  changed_.notify_all();
}

std::vector<std::shared_ptr<PoolAlbum>> PicturePool::WaitForRoom(std::size_t room) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return finished_ || waiting_.size() < room; });
  return TakeDone();
}

std::vector<std::shared_ptr<PoolAlbum>> PicturePool::WaitEnd() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return finished_; });
  return TakeDone();
}

}  // namespace velkado
