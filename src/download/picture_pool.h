#pragma once
// The worker pool of a download job: the pictures of every album queued to it, fetched one after
// the other across album boundaries, at most threadCount at a time, a new one the moment one ends.
// An album is done once all its pictures have ended; the job then finishes it (history, fixes).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/album_pictures.h"
#include "core/failure_tally.h"
#include "download/picture_fetch.h"

namespace velkado {

class RunContext;

// One album's share of the pool. Its pictures are fixed once queued; the counts belong to the pool.
struct PoolAlbum {
  std::int32_t albumIndex = -1;  // in the album list, for the album's reports
  AlbumPictures pictures;
  std::size_t ended = 0;  // pictures whose fetch has ended, saved or not
  std::size_t saved = 0;  // pictures whole on disk under their names, those kept from before included
  std::vector<bool> savedAt;  // by picture: whole on disk under its name
  std::vector<std::u16string> reasonAt;  // by picture: why it failed, or empty
  FailureTally failures;      // the album's failed pictures, by reason
  std::size_t Count() const { return pictures.pictures.size(); }
  bool AllSaved() const { return saved == Count(); }
};

// "已下载%d/%d......"
std::u16string DownloadedText(std::size_t done, std::size_t total);

class PicturePool {
 public:
  // Fetches with the job's `params`, on the run's client; the run's stop flag ends it.
  PicturePool(RunContext& context, const PoolParams& params);
  PicturePool(const PicturePool&) = delete;
  PicturePool& operator=(const PicturePool&) = delete;

  // Queues an album's pictures behind every picture queued before.
  void Add(std::shared_ptr<PoolAlbum> album);
  // No album is queued any more: Run returns once every picture has ended.
  void Close();

  // The pool's own thread: starts the queued pictures in order until the pool is closed and
  // empty, or a stop comes (context.downloadStopFlag), after which none starts and it returns
  // once the running ones have ended; the pictures never started then end unsaved. Reports the
  // count of pictures ended over all pictures queued.
  void Run();

  // Waits until fewer than `room` pictures wait for a worker or Run has returned; gives the albums
  // that are done since the last call, in the order they got done.
  std::vector<std::shared_ptr<PoolAlbum>> WaitForRoom(std::size_t room);
  // After Close: waits until Run has returned, and gives the albums done since the last call.
  std::vector<std::shared_ptr<PoolAlbum>> WaitEnd();

 private:
  struct Queued {
    std::shared_ptr<PoolAlbum> album;
    std::size_t index;
  };
  struct Ended {
    std::size_t slot;
    std::shared_ptr<PoolAlbum> album;
    std::size_t index;
    bool saved;
  };
  void EndPicture(const std::shared_ptr<PoolAlbum>& album, std::size_t index, bool saved);  // with the lock held
  std::vector<std::shared_ptr<PoolAlbum>> TakeDone();                    // with the lock held

  RunContext& context_;
  const PoolParams params_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Queued> waiting_;  // pictures not started yet, in order
  std::vector<Ended> ended_;    // workers that have ended and are not joined yet
  std::vector<std::shared_ptr<PoolAlbum>> done_;
  std::size_t total_ = 0;   // pictures queued so far
  std::size_t endedCount_ = 0;
  bool closed_ = false;
  bool finished_ = false;  // Run has returned
};

}  // namespace velkado
