#include "analysis/product_page_reader.h"

#include <vector>

#include "analysis/gallery_strip.h"
#include "analysis/page_messages.h"
#include "analysis/page_read_failure.h"
#include "analysis/product_title.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "text/program_key.h"

namespace velkado {
namespace {

constexpr std::uint32_t kPageTimeoutMs = 20000;
// Product pages come in GBK or in UTF-8. A page whose bytes are valid UTF-8 is read as UTF-8,
// any other as GBK; a reply that declares "charset=GBK" is always read as GBK.
constexpr unsigned kPageTextFlags = TEXT_GUNZIP | TEXT_AUTO;

// The first gallery picture as the page shows it, small; empty without a gallery.
std::u16string CoverOf(const std::u16string& page, const std::u16string& pageUrl) {
  std::u16string strip;
  if (!FindGalleryStrip(page, strip)) return {};
  const std::vector<GalleryPicture> pictures = GalleryPictures(strip, pageUrl);
  return pictures.empty() ? std::u16string() : pictures.front().address;
}

}  // namespace

void ReadProductPage(RunContext& context, const std::u16string& address) {
  AppState& state = context.state;
  state.readFailure.clear();
  HttpRequest request(address, u"", kPageTimeoutMs);
  request.extraHeaders = u"Accept-Encoding: gzip, deflate";
  request.maxSizeKB = kPageMaxSizeKB;
  HttpResponse response;
  if (context.http == nullptr) return;
  // Pages are always fetched fresh (fetch flags 0).
  const bool fetched = context.http->FetchUrl(request, response, 0);
  // The login page has no product name either, but "no name found" would send the user the
  // wrong way.
  if (EndsAtLogin(response)) {
    state.readFailure = kLoginNeededStatus;
    context.Window().ShowMessage(RevealProgramText(MSG_LOGIN_NEEDED));
    return;
  }
  // An error page may well hold a heading; it still names no product.
  if (!fetched || !IsSuccessStatus(response)) {
    state.readFailure = PageReadFailureText(response);
    return;
  }

  std::u16string wholePage = GetResponseText(response, kPageTextFlags);
  std::string().swap(response.body);  // the text is all that is read from here on
  const std::u16string title = ProductTitle(wholePage);
  if (title.empty()) {
    context.Window().ShowMessage(RevealProgramText(MSG_NO_TITLE));
    return;
  }

  state.siteFolder = u"京东";

  AlbumRecord record;
  record.name = title;  // AddAlbum cleans it
  record.pageUrl = address;
  record.coverUrl = CoverOf(wholePage, response.finalUrl);
  record.pictureCount = -1;
  if (state.ready) {
    const std::int32_t count = AddAlbum(state.albumList, record);
    context.Window().AddAlbumRow(count - 1);
  }
  // A stop request leaves the album listed but does not replace the kept page.
  if (state.retrievalState != RetrievalState::StopRequested) {
    state.lastPageText = std::move(wholePage);
    state.lastPageUrl = response.finalUrl;
  }
}

}  // namespace velkado
