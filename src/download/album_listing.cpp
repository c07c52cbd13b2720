#include "download/album_listing.h"

#include "core/picture_sets.h"
#include "core/run_context.h"
#include "core/site_index.h"
#include "download/buyer_pictures.h"
#include "download/description_pictures.h"
#include "download/main_video_entry.h"
#include "download/product_pictures.h"

namespace velkado {

AlbumPictures ListAlbumPictures(RunContext& context, const JobAlbum& album, const std::u16string& rootFolder,
                                JobCounts counts) {
  const bool productFolders = context.state.productFoldersForRun.load() || context.state.settings.ProductFolders();
  PictureCollector pictures(rootFolder, album.record, context.state.settings.NamingRulesOf(SITE_JD), counts,
                            context.Window(), productFolders);
  switch (album.record.kind) {
    case AlbumKind::Description:
      pictures.CameShort(CollectDescriptionPictures(context, album, pictures));
      break;
    case AlbumKind::BuyerPictures:
      pictures.CameShort(CollectBuyerPictures(context, album, pictures));
      break;
    case AlbumKind::ColourGallery:
      pictures.CameShort(CollectProductPictures(context, album, counts.albumsInJob, pictures));
      break;
    case AlbumKind::ProductGallery: {
      pictures.CameShort(CollectProductPictures(context, album, counts.albumsInJob, pictures));
      // After a stop, or once the history said the rest is on disk, the video is too.
      if (context.state.downloadState == DownloadState::Running && !pictures.HistoryWasReached() && pictures.Count() > 0 &&
          WantedPictureSets(context.state).mainVideo) {
        pictures.CameShort(CollectMainVideo(context, album, pictures));
      }
      break;
    }
  }
  return pictures.Take();
}

}  // namespace velkado
