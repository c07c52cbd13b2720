#include "analysis/product_picture_listing.h"

#include "analysis/gallery_messages.h"
#include "analysis/gallery_strip.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/add_picture.h"
#include "download/download_lists.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// The page as the author needs it to fix the reader: byte-order mark, then UTF-16LE.
void DumpPage(const std::u16string& programFolder, const std::u16string& page) {
  WriteNewFile(programFolder + kGalleryDumpFile, "\xFF\xFE" + Utf16LeBytes(page));
}

}  // namespace

void ListProductPictures(RunContext& context, std::int32_t albumIndex) {
  const std::u16string kept = context.state.lastPageText;
  WindowOps& window = context.Window();

  std::u16string strip;
  if (!FindGalleryStrip(kept, strip)) {
    DumpPage(context.state.programFolder, kept);
    window.ShowMessage(kGalleryMissing);
    return;
  }

  for (const GalleryPicture& picture : GalleryPictures(strip, context.state.lastPageUrl)) {
    AddPicture(context, FullSizeAddress(picture.address), kGalleryPictureName + NumberText(picture.number), u"",
               albumIndex);
    const DownloadState state = context.state.downloadState.load();
    if (state == DownloadState::StopRequested || state == DownloadState::ListComplete) return;
  }
  window.ShowMessage(RevealProgramText(MSG_GALLERY_END));
}

}  // namespace velkado
