#pragma once
#include <functional>
#include <memory>
#include <string>

#include "analysis/retrieval_result.h"

namespace velkado {

class AlbumFeed;
class RunContext;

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
