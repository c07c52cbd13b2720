#pragma once
// Lists an album's pictures from where its kind says they are: a product's or a colour's gallery
// from its page (with the product's main video after its gallery, when wanted), a description's
// from its document.
#include <string>

#include "core/album_pictures.h"
#include "download/picture_collector.h"

namespace velkado {

class RunContext;

// The album's pictures, named, with its folder made under `rootFolder`; `problem` says why it came
// short (no page, no gallery, no document, no video address), which the status line has said too.
AlbumPictures ListAlbumPictures(RunContext& context, const JobAlbum& album, const std::u16string& rootFolder,
                                JobCounts counts);

}  // namespace velkado
