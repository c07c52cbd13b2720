#pragma once
// The albums of a download job, handed to it in list order while they are still being listed: a
// list's retrieval adds each product's albums as it lists them, and the job takes them as it comes
// to them. The retrieval keeps only a few albums ahead of the job, so that the pages kept for them
// do not pile up over a long list.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace velkado {

class AlbumFeed {
 public:
  // The retrieval's side. Adds albums behind those added before; nothing once the job has left.
  void Add(const std::vector<std::int32_t>& albums);
  // Waits until fewer than `most` albums added wait for the job to list their pictures, the job
  // has left, or `stop()` holds (looked at now and then).
  void WaitForRoom(std::size_t most, const std::function<bool()>& stop);
  // No album is added any more.
  void Close();

  // The job's side. The albums added since the last call, waiting until there is one; none once
  // the feed is closed and everything was taken, or once `stop()` holds.
  std::vector<std::int32_t> TakeNew(const std::function<bool()>& stop);
  // The job has listed the pictures of its first `count` albums.
  void Listed(std::size_t count);
  // The job takes nothing more: the retrieval no longer waits for it.
  void Leave();
  // Waits until the feed is closed.
  void WaitClosed();

  // Albums added so far.
  std::size_t AddedCount() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::int32_t> albums_;
  std::size_t taken_ = 0;   // albums handed to the job
  std::size_t listed_ = 0;  // albums whose pictures the job has listed
  bool closed_ = false;
  bool left_ = false;
};

}  // namespace velkado
