#include "analysis/product_page_reader.h"

#include "analysis/page_messages.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "text/program_key.h"
#include "text/string_ctrl.h"

namespace velkado {
namespace {

constexpr std::uint32_t kPageTimeoutMs = 20000;
// Product pages come in GBK or in UTF-8. A page whose bytes are valid UTF-8 is read as UTF-8,
// any other as GBK; a reply that declares "charset=GBK" is always read as GBK.
constexpr unsigned kPageTextFlags = TEXT_GUNZIP | TEXT_AUTO;

}  // namespace

void ReadProductPage(RunContext& context, const std::u16string& address) {
  ST_URLREQUEST request(address, u"", kPageTimeoutMs);
  request.extraHeaders = u"Accept-Encoding: gzip, deflate";
  ST_URLRESPONSE response;
  // Pages are always fetched fresh (fetch flags 0); a failed fetch is not reported.
  if (context.http == nullptr || !context.http->FetchUrl(request, response, 0)) return;

  const std::u16string wholePage = GetResponseText(response, kPageTextFlags);
  std::u16string page = wholePage;
  CutFront(page, MARK_PRODUCT_BOX, true);  // without the box the whole page is searched
  const std::u16string title = TextBetween(page, MARK_TITLE_BEGIN, MARK_TITLE_END);
  if (title.empty()) {
    context.Window().ShowMessage(RevealProgramText(MSG_NO_TITLE));
    return;
  }

  AppState& state = context.state;
  state.siteFolder = u"京东";

  ST_PERLISTRECORD record;
  record.name = title;  // AddAlbum cleans it
  record.pageUrl = address;
  record.pictureCount = -1;
  if (state.readyFlag == 1) {
    const std::int32_t count = AddAlbum(state.albumList, record);
    context.Window().AddAlbumRow(count - 1);
  }
  // A stop request leaves the album listed but does not replace the kept page.
  if (state.retrievalState != kRetrievalStopRequested) state.lastPageText = wholePage;
}

}  // namespace velkado
