#pragma once
#include <cstdint>
#include <string>

namespace velkado {

class RunContext;

// Queues the pictures of album `albumIndex` from where its kind says they are: a product's or a
// colour's gallery from its page (with the product's main video after its gallery, when wanted),
// a description's from its document. Returns why the album came short (no page, no gallery, no
// document, no video address), or empty; the status line has said it too.
std::u16string QueueAlbumPictures(RunContext& context, std::int32_t albumIndex);

}  // namespace velkado
