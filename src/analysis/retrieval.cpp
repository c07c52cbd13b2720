#include "analysis/retrieval.h"

#include "analysis/page_messages.h"
#include "analysis/product_address.h"
#include "analysis/product_page_reader.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings_history.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "text/file_name.h"
#include "text/program_key.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// A folder level as the download puts it into paths: a clean name followed by "/", or nothing.
void TidyFolderLevel(std::u16string& folder) {
  CleanFileName(folder, false);
  if (!folder.empty()) folder += u"/";
}

}  // namespace

int RunRetrieval(RunContext& context) {
  AppState& state = context.state;
  WindowOps& window = context.Window();
  state.siteIndex = SITE_JD;
  state.siteFolder.clear();
  state.subFolder.clear();
  state.readFailure.clear();

  const std::u16string typed = TrimBlanks(window.AddressText());
  if (typed.empty()) {
    // The controls were never locked, so there is nothing to unlock.
    window.ShowMessage(RevealProgramText(MSG_ADDRESS_INVALID));
    state.retrievalState = RetrievalState::Idle;
    return 0;
  }

  window.BeginRetrievalUi();
  bool autoDownload = false;
  // Phone and share forms become the desktop address, which is what is read, listed and recorded.
  const std::u16string address = DesktopProductAddress(typed);
  if (!HasWebScheme(address)) {
    window.ShowMessage(RevealProgramText(MSG_ADDRESS_INVALID));
  } else if (state.siteIndex == SITE_JD) {
    if (address.find(productHost) == std::u16string::npos) {
      window.ShowMessage(RevealProgramText(MSG_NOT_PRODUCT_PAGE));
    } else {
      ReadProductPage(context, address);
      autoDownload = AlbumCount(state.albumList) == 1;
    }
  }

  TidyFolderLevel(state.siteFolder);
  TidyFolderLevel(state.subFolder);
  window.RefreshGrid();
  const std::int32_t count = AlbumCount(state.albumList);
  window.SetAlbumListCaption(u"相册列表(共" + NumberText(count) + u"个)");
  window.SetStatusLine(u"获取相册列表完成，共" + NumberText(count) + u"个");
  // Without it an unreachable page and a page without a product would look the same.
  if (!state.readFailure.empty()) window.SetStatusLine(state.readFailure);

  // After a stop request the kept page is still the previous product's, so a download now would
  // fill this album with another product's pictures; the album stays listed for a new retrieval.
  const bool stopRequested = state.retrievalState == RetrievalState::StopRequested;
  window.EndRetrievalUi();

  if (count > 0) {
    const std::u16string listedAddress = DesktopProductAddress(TrimBlanks(window.AddressText()));
    if (state.settings.AddHistory(kUrlHistoryList, listedAddress)) {
      window.AddAddressSuggestion(listedAddress);
      state.settings.SaveSettings();
    }
    if (autoDownload && !stopRequested) {
      window.SelectAllAlbums();
      window.StartDownload();
    }
  }
  return 0;
}

}  // namespace velkado
