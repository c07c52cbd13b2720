#pragma once
#include <cstdint>
#include <string>

namespace velkado {

class RunContext;

// Names one picture of album `albumIndex` and queues it in the picture list (on the album's first
// picture it also makes the album folder and reads its history). Afterwards downloadState 2 tells
// the caller to hand over no more pictures of this album.
void AddPicture(RunContext& context, const std::u16string& address, const std::u16string& description,
                const std::u16string& headerText, std::int32_t albumIndex);

}  // namespace velkado
