#include "download/product_pictures.h"

#include "analysis/gallery_messages.h"
#include "analysis/product_picture_listing.h"
#include "core/run_context.h"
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
  for (const ListedPicture& picture : *gallery) {
    AddPicture(context, picture.address, picture.description, u"", albumIndex);
    const DownloadState now = state.downloadState.load();
    if (now == DownloadState::StopRequested || now == DownloadState::ListComplete) return;
  }
  window.ShowMessage(RevealProgramText(MSG_GALLERY_END));
}

}  // namespace velkado
