#pragma once
// The worker pool: one batch fetches every picture of the picture list into its file, with at
// most threadCount downloads at a time, a new one the moment one ends, in list order.
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "core/run_context.h"
#include "download/picture_file.h"

namespace velkado {

class HttpClient;

// What the workers of one batch read, copied from the picture list when the batch begins.
struct PictureBatch {
  std::vector<std::u16string> pictureUrls;
  std::vector<std::u16string> fileNames;
  std::vector<std::u16string> requestHeaders;
  std::vector<bool> alreadySaved;  // whole on disk from an unfinished earlier download: not fetched
  std::u16string albumFolder;
  PoolParams params;
  const std::atomic<bool>* stopFlag = nullptr;  // ends a picture's fetch at once, unsaved
};

// Where picture `fileName` is saved: an absolute name as it is, else under the album folder.
std::u16string PicturePath(const std::u16string& albumFolder, const std::u16string& fileName);

// "已下载%d/%d......"
std::u16string DownloadedText(std::size_t done, std::size_t total);

// Clears downloadStopFlag and starts RunPictureBatch on `batch`; false when no thread could be made.
bool StartPictureBatch(RunContext& context, std::thread& batch);

// One batch over the whole picture list. Returns after every picture has been dealt with; after a
// stop no further picture starts, the running ones end at once without saving, and the batch
// returns when they have. Failed pictures are counted in context.failedPictures.
void RunPictureBatch(RunContext& context);

// Fetches picture `index` into a temporary file beside its own, which takes the picture's name only
// once it is whole and is a picture (a 2xx reply that no error page or data reply explains). An
// entry with a fallback address after CR LF fetches the fallback instead when the first address
// gives no whole picture (not read within the limits, not 2xx, or no picture's bytes); the last
// attempt's reason is the picture's. A lone address is tried again only when its exchange left no
// body at all, which fails at once for want of an address.
PictureOutcome DownloadPicture(const HttpClient& http, const PictureBatch& batch, std::size_t index);

}  // namespace velkado
