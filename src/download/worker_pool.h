#pragma once
// The worker pool: one batch fetches every picture of the picture list into its file, with at
// most threadCount downloads at a time, a new one the moment one ends, in list order.
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "core/run_context.h"

namespace velkado {

class HttpClient;

// What the workers of one batch read, copied from the picture list when the batch begins. A
// stopped batch leaves its workers running; with their own copy (and their own counter) they never
// see the list or the counts of a later batch.
struct PictureBatch {
  std::vector<std::u16string> pictureUrls;
  std::vector<std::u16string> fileNames;
  std::vector<std::u16string> requestHeaders;
  std::u16string albumFolder;
  PoolParams params;
};

// Where picture `fileName` is saved: an absolute name as it is, else under the album folder.
std::u16string PicturePath(const std::u16string& albumFolder, const std::u16string& fileName);

// "已下载%d/%d......"
std::u16string DownloadedText(std::size_t done, std::size_t total);

// Clears downloadStopFlag and starts RunPictureBatch on `batch`; false when no thread could be made.
bool StartPictureBatch(RunContext& context, std::thread& batch);

// One batch over the whole picture list. Returns after every picture has been dealt with, or
// after the first worker that ends once a stop was requested; workers still running then finish
// their pictures on their own.
void RunPictureBatch(RunContext& context);

// Fetches picture `index` into its file. An entry with a fallback address after CR LF fetches the
// fallback into the same file when the first address gives no whole picture (not read within the
// limits, not 2xx, or no picture's bytes). A lone address is tried again only when its exchange
// left no body at all, which fails at once for want of an address.
void DownloadPicture(const HttpClient& http, const PictureBatch& batch, std::size_t index);

}  // namespace velkado
