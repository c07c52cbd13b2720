#pragma once
#include <cstdint>
#include <string>

namespace velkado {

class PictureCollector;
class RunContext;
struct JobAlbum;

// Hands every gallery picture of the album's product page to `pictures`, until the history's
// picture is met or a stop is asked for. The page is the one the retrieval kept, else it is read
// now. A page without a gallery is dumped to "log.err" and reported; no picture is collected then.
// Returns why none was (the page could not be read, or has no gallery), or empty.
std::u16string CollectProductPictures(RunContext& context, const JobAlbum& album, std::int32_t albumsInJob,
                                      PictureCollector& pictures);

}  // namespace velkado
