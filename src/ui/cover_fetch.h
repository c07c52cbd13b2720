#pragma once
// Cover pictures for the grid's thumbnails, fetched with the run's own client.
#include <string>

namespace velkado {

class HttpClient;

// A cover bigger than this is not a thumbnail's source; the fetch fails.
inline constexpr unsigned kCoverMaxSizeKB = 8 * 1024;

// "<thumbnail folder><index>.jpg", whatever the picture's real format.
std::u16string ThumbnailPath(const std::u16string& thumbnailFolder, int index);

// Fetches `coverUrl` into `filePath`, making its folder first, with the album's product page as
// the Referer (none when empty), as for its pictures. False for an empty address or a failed
// fetch; a failed fetch leaves no file behind.
bool FetchCover(const HttpClient& http, const std::u16string& coverUrl, const std::u16string& pageUrl,
                const std::u16string& filePath);

}  // namespace velkado
