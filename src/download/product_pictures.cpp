#include "download/product_pictures.h"

#include <optional>
#include <utility>

#include "analysis/full_size_picture.h"
#include "analysis/gallery_messages.h"
#include "analysis/page_facts.h"
#include "analysis/product_page_reader.h"
#include "analysis/product_picture_listing.h"
#include "analysis/web_address.h"
#include "core/album_pictures.h"
#include "core/picture_address.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "download/job_information.h"
#include "download/page_dump.h"
#include "download/picture_collector.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {

namespace {

// The album's page: the one its retrieval kept, handed over once, or else read anew (an album
// downloaded a second time). None, with the reason shown and in `problem`, when it cannot be read now.
std::optional<KeptPage> PageOfAlbum(RunContext& context, const JobAlbum& album, std::u16string& problem) {
  if (std::optional<KeptPage> kept = context.state.keptPages.Take(album.index)) return kept;
  const std::u16string& address = album.record.pageUrl;
  if (context.http == nullptr || address.empty()) return std::nullopt;
  context.pageReadSlots.acquire();
  ProductRead read = ReadProduct(context, address);
  context.pageReadSlots.release();
  if (read.end != ProductReadEnd::Product) {
    context.Window().SetStatusLine(read.reason);
    problem = read.reason;
    return std::nullopt;
  }
  return std::move(read.page);
}

}  // namespace

std::u16string CollectProductPictures(RunContext& context, const JobAlbum& album, std::int32_t albumsInJob,
                                      PictureCollector& pictures) {
  const AppState& state = context.state;
  std::u16string problem;
  const std::optional<KeptPage> page = PageOfAlbum(context, album, problem);
  if (!page) return problem;
  if (album.record.kind == AlbumKind::ProductGallery) pictures.DescribeProduct(ReadProductFacts(*page));
  const auto gallery = ListProductPictures(page->text, page->url, page->source);
  if (!gallery) {
    WritePageDump(state.programFolder, page->text);
    ShowAlbumProblem(context, kGalleryMissing);
    return kGalleryMissing;
  }
  const bool originals = (state.settings.NamingRulesOf(SITE_JD).saveFlags & FLAG_NO_ORIGINALS) == 0;
  const std::u16string& pageUrl = album.record.pageUrl;
  // JD's picture servers answer a request that names the product page it comes from.
  const std::u16string referer = pageUrl.empty() ? std::u16string() : u"Referer: " + pageUrl;
  const std::u16string scheme = WebSchemeOf(page->url);
  for (std::size_t i = 0; i < gallery->size(); ++i) {
    const ListedPicture& picture = (*gallery)[i];
    const FullSizePicture fetch = FullSizePictureOf(picture.address, scheme, originals);
    if (!pictures.Add(EntryWithFallback(fetch.first, fetch.fallback), picture.description, referer)) {
      // The history's picture and every one after it are there from an earlier download.
      pictures.HistoryReached(gallery->size() - i);
      return {};
    }
    if (state.downloadState == DownloadState::StopRequested) return {};
  }
  ShowJobInformation(context, albumsInJob, RevealProgramText(MSG_GALLERY_END));
  return {};
}

}  // namespace velkado
