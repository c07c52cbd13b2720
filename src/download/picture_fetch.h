#pragma once
// One picture (or the main video) fetched into its file: a temporary file beside its own, which
// takes the picture's name only once it is whole and is a picture.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/album_pictures.h"
#include "download/picture_file.h"

namespace velkado {

class HttpClient;

// The limits of a job's picture fetches, from the download settings; fixed for the whole job.
struct PoolParams {
  std::uint32_t threadCount = 5;  // most fetches at once, 1 to 15
  std::uint32_t timeoutSec = 30;  // each read of a picture's reply may wait this long
  std::uint32_t minSizeKB = 0;    // 0: no lower limit
  std::uint32_t maxSizeKB = 0;    // 0: no upper limit
};

// Fetches `picture` of the album in `folder`. A picture with a fallback address fetches the
// fallback instead when the first address gives no whole picture (not read within the limits, not
// 2xx, or no picture's bytes); the last attempt's reason is the picture's. A lone address is tried
// again only when its exchange left no body at all, which fails at once for want of an address.
// `stop` ends the fetch at once, unsaved; `index` keeps cut temporary names of one album apart.
PictureOutcome DownloadPicture(const HttpClient& http, const std::u16string& folder, const NamedPicture& picture,
                               std::size_t index, const PoolParams& params, const std::atomic<bool>* stop);

}  // namespace velkado
