#pragma once
#include <cstdint>
#include <string>

#include "download/naming.h"

namespace velkado {

class RunContext;

// Names one picture of album `albumIndex` and queues it in the picture list (on the album's first
// picture it also makes the album folder and reads its history). Afterwards downloadState 2 tells
// the caller to hand over no more pictures of this album.
// The description is treated as page text: it never becomes a path.
void AddPicture(RunContext& context, const std::u16string& address, const std::u16string& description,
                const std::u16string& headerText, std::int32_t albumIndex);

// The same, for a caller that says who made the description: a full path the program itself made
// (DescriptionOrigin::Program) is saved at that path.
void AddPicture(RunContext& context, const std::u16string& address, const std::u16string& description,
                const std::u16string& headerText, std::int32_t albumIndex, DescriptionOrigin origin);

// "已获取到%d张图片信息"
std::u16string PicturesFoundText(std::int32_t count);

}  // namespace velkado
