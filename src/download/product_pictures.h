#pragma once
#include <cstdint>

namespace velkado {

class RunContext;

// Queues every gallery picture of the kept product page for album `albumIndex` through
// AddPicture, until the album's list is complete or a stop is asked for. A page without a gallery
// is dumped to "log.err" and reported; no picture is queued then.
void QueueProductPictures(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
