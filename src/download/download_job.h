#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velkado {

class AlbumFeed;
class RunContext;

// What a download job is handed when it starts: the save folder the front end shows and the
// albums to download (the ones chosen, or all that a retrieval listed), by index in the album list.
// A job started while a list is still being retrieved takes its albums from `feed` instead, as they
// are listed, and ends once the feed is closed and its last album is done.
struct DownloadJob {
  std::u16string saveFolder;
  std::vector<std::int32_t> albums;
  std::shared_ptr<AlbumFeed> feed = nullptr;
};

// The download job's thread body: the albums, one after the other, listed, downloaded by the
// worker pool (or written as Thunder lists), with their history and the file corrections.
// Runs in the downloading state and leaves downloadState idle.
void RunDownloadJob(RunContext& context, const DownloadJob& job);

// "正在下载第%d/%d个图集"
std::u16string AlbumStatusText(std::size_t position, std::size_t count);

}  // namespace velkado
