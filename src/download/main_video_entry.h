#pragma once
#include <cstdint>
#include <string>

namespace velkado {

class RunContext;

// Asks JD where the main video of album `albumIndex` plays from and queues it as "主图视频.mp4"
// after the album's pictures (whose folder it shares). Without an address it says why on the
// status line and returns it; the album's pictures are not affected.
std::u16string QueueMainVideo(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
