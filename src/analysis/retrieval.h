#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velkado {

class AlbumFeed;
class RunContext;

// What a retrieval leaves for whoever started it.
struct RetrievalResult {
  // The retrieval listed albums, was not stopped and no download takes them yet: these albums
  // (all that were listed from products read) are to be downloaded at once.
  bool downloadNow = false;
  std::vector<std::int32_t> albums;
};

// Starts a download job fed by `feed` while a list is still being retrieved; false when none started.
using ListDownloadStarter = std::function<bool(std::shared_ptr<AlbumFeed> feed)>;

// The retrieval thread's body: the typed address becomes listed albums, with their rows, the
// count texts and the address history. Runs in the retrieving state and leaves retrievalState idle.
// With `startListDownload`, a list's download starts as soon as its first album is listed and
// takes the albums as they are listed (the result then asks for no download); one product, or a
// list without it, is downloaded once the retrieval has ended.
RetrievalResult RunRetrieval(RunContext& context, const std::u16string& typedAddress,
                             const ListDownloadStarter& startListDownload = {});

}  // namespace velkado
