#include "analysis/product_picture_listing.h"

#include <vector>

#include "analysis/gallery_messages.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/add_picture.h"
#include "download/download_lists.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/string_ctrl.h"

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

  const std::size_t gallery = kept.find(MARK_GALLERY);
  if (gallery == std::u16string::npos || gallery == 0) {
    DumpPage(context.state.programFolder, kept);
    window.ShowMessage(kGalleryMissing);
    return;
  }

  std::u16string strip = kept;
  CutFront(strip, MARK_GALLERY, true);
  CutBack(strip, MARK_GALLERY_END);  // without the end marker the rest of the page counts

  std::vector<std::u16string> pieces;
  if (SplitText(strip, MARK_SRC, pieces) > 0) {
    // Piece 0 is the text before the first address.
    for (std::size_t i = 1; i < pieces.size() && i <= kMaxGalleryPieces; ++i) {
      const std::u16string& piece = pieces[i];
      const std::size_t quote = piece.find(u'"');
      std::u16string url = quote == std::u16string::npos ? std::u16string() : piece.substr(0, quote);
      // Skipped pieces keep their number, so the names may have gaps.
      if (url.find(kGalleryScheme) == std::u16string::npos) continue;
      ReplaceAll(url, kSmallSizeSegment, kFullSizeSegment);

      AddPicture(context, url, kGalleryPictureName + NumberText(static_cast<long long>(i)), u"", albumIndex);
      const std::uint8_t state = context.state.downloadState.load();
      if (state == kDownloadStopRequested || state == kDownloadListComplete) return;
    }
  }
  window.ShowMessage(RevealProgramText(MSG_GALLERY_END));
}

}  // namespace velkado
