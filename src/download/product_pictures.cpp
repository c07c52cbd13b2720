#include "download/product_pictures.h"

#include <optional>
#include <utility>

#include "analysis/full_size_picture.h"
#include "analysis/gallery_messages.h"
#include "analysis/product_page_reader.h"
#include "analysis/product_picture_listing.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/picture_queue.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/window_ops.h"
#include "download/add_picture.h"
#include "download/job_information.h"
#include "download/page_dump.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {

namespace {

// The album's page: the one its retrieval kept, handed over once, or else read anew (an album
// downloaded a second time). None, with the reason shown, when it cannot be read now.
std::optional<KeptPage> PageOfAlbum(RunContext& context, std::int32_t albumIndex) {
  if (std::optional<KeptPage> kept = context.state.keptPages.Take(albumIndex)) return kept;
  const std::u16string address = AlbumAt(context.state.albumList, albumIndex).pageUrl;
  if (context.http == nullptr || address.empty()) return std::nullopt;
  context.pageReadSlots.acquire();
  ProductRead read = ReadProduct(*context.http, address);
  context.pageReadSlots.release();
  if (read.end != ProductReadEnd::Product) {
    context.Window().SetStatusLine(read.reason);
    return std::nullopt;
  }
  return std::move(read.page);
}

}  // namespace

void QueueProductPictures(RunContext& context, std::int32_t albumIndex) {
  const AppState& state = context.state;
  const std::optional<KeptPage> page = PageOfAlbum(context, albumIndex);
  if (!page) return;
  const auto gallery = ListProductPictures(page->text, page->url, page->source);
  if (!gallery) {
    WritePageDump(state.programFolder, page->text);
    ShowAlbumProblem(context, kGalleryMissing);
    return;
  }
  const bool originals = (state.settings.NamingRulesOf(state.siteIndex.load()).saveFlags & FLAG_NO_ORIGINALS) == 0;
  const std::u16string pageUrl = AlbumAt(state.albumList, albumIndex).pageUrl;
  // JD's picture servers answer a request that names the product page it comes from.
  const std::u16string referer = pageUrl.empty() ? std::u16string() : u"Referer: " + pageUrl;
  const std::u16string scheme = WebSchemeOf(page->url);
  for (std::size_t i = 0; i < gallery->size(); ++i) {
    const ListedPicture& picture = (*gallery)[i];
    const FullSizePicture fetch = FullSizePictureOf(picture.address, scheme, originals);
    AddPicture(context, EntryWithFallback(fetch.first, fetch.fallback), picture.description, referer, albumIndex);
    const DownloadState now = state.downloadState.load();
    if (now == DownloadState::StopRequested) return;
    if (now == DownloadState::ListComplete) {
      // The history's picture and every one after it are there from an earlier download.
      context.skippedPictures += static_cast<std::uint32_t>(gallery->size() - i);
      return;
    }
  }
  ShowJobInformation(context, RevealProgramText(MSG_GALLERY_END));
}

}  // namespace velkado
