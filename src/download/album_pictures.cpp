#include "download/album_pictures.h"

#include "core/album_list.h"
#include "core/picture_queue.h"
#include "core/picture_sets.h"
#include "core/run_context.h"
#include "download/description_pictures.h"
#include "download/main_video_entry.h"
#include "download/product_pictures.h"

namespace velkado {

std::u16string QueueAlbumPictures(RunContext& context, std::int32_t albumIndex) {
  const AlbumKind kind = AlbumAt(context.state.albumList, albumIndex).kind;
  switch (kind) {
    case AlbumKind::Description:
      return QueueDescriptionPictures(context, albumIndex);
    case AlbumKind::ColourGallery:
      return QueueProductPictures(context, albumIndex);
    case AlbumKind::ProductGallery: {
      std::u16string problem = QueueProductPictures(context, albumIndex);
      // After a stop, or once the history said the rest is on disk, the video is too.
      if (context.state.downloadState == DownloadState::Running && PictureCount(context.pictures) > 0 &&
          WantedPictureSets(context.state).mainVideo) {
        problem = QueueMainVideo(context, albumIndex);
      }
      return problem;
    }
  }
  return {};
}

}  // namespace velkado
