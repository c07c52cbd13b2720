#pragma once
#include <cstdint>
#include <string>

namespace velkado {

class RunContext;

// Queues every gallery picture of the kept product page for album `albumIndex` through
// AddPicture, until the album's list is complete or a stop is asked for. A page without a gallery
// is dumped to "log.err" and reported; no picture is queued then. Returns why no picture was
// queued (the page could not be read, or has no gallery), or empty.
std::u16string QueueProductPictures(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
