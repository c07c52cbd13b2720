#pragma once
#include <cstdint>

namespace velkado {

class RunContext;

// Queues the pictures of album `albumIndex` from where its kind says they are: a product's or a
// colour's gallery from its page (with the product's main video after its gallery, when wanted),
// a description's from its document.
void QueueAlbumPictures(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
