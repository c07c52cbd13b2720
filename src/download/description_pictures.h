#pragma once
#include <cstdint>
#include <string>

namespace velkado {

class RunContext;

// Queues the pictures of the description document of album `albumIndex` as "详情图_1", "详情图_2" …
// A document that cannot be read, or holds no picture, queues none and says why on the status
// line; the same words are returned (empty when pictures were queued).
std::u16string QueueDescriptionPictures(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
