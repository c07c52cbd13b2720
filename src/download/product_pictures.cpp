#include "download/product_pictures.h"

#include "analysis/full_size_picture.h"
#include "analysis/gallery_messages.h"
#include "analysis/product_picture_listing.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/picture_queue.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/window_ops.h"
#include "download/add_picture.h"
#include "download/page_dump.h"
#include "text/program_key.h"

namespace velkado {

void QueueProductPictures(RunContext& context, std::int32_t albumIndex) {
  const AppState& state = context.state;
  WindowOps& window = context.Window();
  const auto gallery = ListProductPictures(state.lastPageText, state.lastPageUrl, state.lastPageSource);
  if (!gallery) {
    WritePageDump(state.programFolder, state.lastPageText);
    window.ShowMessage(kGalleryMissing);
    return;
  }
  const bool originals = (state.settings.NamingRulesOf(state.siteIndex.load()).saveFlags & FLAG_NO_ORIGINALS) == 0;
  const std::u16string pageUrl = AlbumAt(state.albumList, albumIndex).pageUrl;
  // JD's picture servers answer a request that names the product page it comes from.
  const std::u16string referer = pageUrl.empty() ? std::u16string() : u"Referer: " + pageUrl;
  const std::u16string scheme = WebSchemeOf(state.lastPageUrl);
  for (const ListedPicture& picture : *gallery) {
    const FullSizePicture fetch = FullSizePictureOf(picture.address, scheme, originals);
    AddPicture(context, EntryWithFallback(fetch.first, fetch.fallback), picture.description, referer, albumIndex);
    const DownloadState now = state.downloadState.load();
    if (now == DownloadState::StopRequested || now == DownloadState::ListComplete) return;
  }
  window.ShowMessage(RevealProgramText(MSG_GALLERY_END));
}

}  // namespace velkado
