#pragma once
#include <cstdint>

namespace velkado {

class RunContext;

// Hands every gallery picture of the kept product page to AddPicture for album `albumIndex`.
void ListProductPictures(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
