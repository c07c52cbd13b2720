#include "analysis/retrieval.h"

#include <chrono>

#include "analysis/list_pages_reading.h"
#include "analysis/list_retrieval.h"
#include "analysis/product_address.h"
#include "analysis/product_list_page.h"
#include "analysis/product_page_reader.h"
#include "analysis/typed_address.h"
#include "analysis/web_address.h"
#include "core/album_feed.h"
#include "core/album_list.h"
#include "core/album_progress.h"
#include "core/browser_pages.h"
#include "core/run_context.h"
#include "core/settings_history.h"
#include "core/window_ops.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// A list's retrieval keeps no more albums than this ahead of a download that runs meanwhile: each
// holds its kept page until the download lists its pictures.
constexpr std::size_t kMostAlbumsAhead = 8;

// Shop lists and searches are shown only to a browser.
constexpr char16_t kListNeedsBrowser[] = u"店铺和搜索的商品列表需要经内置浏览器读取，现在没有可用的浏览器";

// The retrieval of a list of products: every product's albums, or its failure as a row, and the
// tally in the status line; the albums read are downloaded unless a stop came, either while they
// are listed (with `startListDownload`) or once the list is retrieved.
RetrievalResult RetrieveList(RunContext& context, const std::vector<std::u16string>& products,
                             const ListDownloadStarter& startListDownload) {
  AppState& state = context.state;
  WindowOps& window = context.Window();
  std::shared_ptr<AlbumFeed> feed;  // made with the first albums listed
  bool feeding = false;  // a download takes the albums as they are listed
  const auto stopAsked = [&state] { return state.retrievalState == RetrievalState::StopRequested; };
  auto overlap = [&](const std::vector<std::int32_t>& albums) {
    if (!startListDownload || albums.empty() || stopAsked()) return;
    if (!feed) {
      feed = std::make_shared<AlbumFeed>();
      feed->Add(albums);
      feeding = startListDownload(feed);
    } else if (feeding) {
      feed->Add(albums);
    }
    if (feeding) feed->WaitForRoom(kMostAlbumsAhead, stopAsked);
  };
  RetrievalResult listed = RetrieveProductList(context, products, overlap);

  window.RefreshGrid();
  const std::int32_t count = static_cast<std::int32_t>(listed.albums.size());
  // The caption counts every row shown, a failed product's too.
  window.SetAlbumListCaption(AlbumListCaption(CountAlbumRows(state.albumList)));
  const ProductTally& tally = state.products;
  window.SetStatusLine(ProductTallyText(tally));

  const bool stopRequested = state.retrievalState == RetrievalState::StopRequested;
  window.EndRetrievalUi();
  state.retrievalState = RetrievalState::Idle;
  if (count > 0 && !stopRequested) {
    window.SelectAllAlbums();
    listed.downloadNow = !feeding;
  }
  if (!listed.downloadNow) listed.albums.clear();
  // Last: the job ends, with the tally, once the feed is closed.
  if (feeding) feed->Close();
  return listed;
}

// A shop's list or a search, read in the browser page by page, and then its products as a list.
RetrievalResult RetrieveListPages(RunContext& context, const std::u16string& address, bool search,
                                  const ListDownloadStarter& startListDownload) {
  AppState& state = context.state;
  WindowOps& window = context.Window();
  ListPagesRead pages;
  if (context.browserPages == nullptr) {
    window.ShowMessage(kListNeedsBrowser);
  } else {
    pages = ReadListPages(context, address);
    window.SetStatusLine(ListProductsFoundText(search, pages.products.size()));
    // The login or the check is offered where it stood; what the pages before it gave is read.
    if (IsPassableWall(pages.wall)) window.OfferLogin(pages.wallAddress);
    if (!pages.failure.empty()) window.ShowReadFailure(pages.failure);
  }
  if (!pages.products.empty() && state.retrievalState != RetrievalState::StopRequested) {
    return RetrieveList(context, pages.products, startListDownload);
  }
  window.RefreshGrid();
  window.EndRetrievalUi();
  state.retrievalState = RetrievalState::Idle;
  return {};
}

// Each retrieval reads at the pace the settings (or velkado-cli's options) set, with no wall
// standing; only a list passes walls in the browser, a single product reports them as it is.
void RestartPageReads(RunContext& context, bool list) {
  const AppState& state = context.state;
  const ReadingPace pace = state.settings.Copy().pace;
  const std::int32_t gapMs = state.pageGapMs;
  const std::int32_t waitMs = state.wallWaitMs;
  const std::chrono::milliseconds gap = gapMs >= 0 ? std::chrono::milliseconds(gapMs) : std::chrono::seconds(pace.pageGapSec);
  const std::chrono::milliseconds wait =
      waitMs >= 0 ? std::chrono::milliseconds(waitMs) : std::chrono::seconds(pace.wallWaitSec);
  context.pageReads.Restart(gap, wait);
  context.pageReads.SetPassWalls(list);
}

}  // namespace

RetrievalResult RunRetrieval(RunContext& context, const std::u16string& typedAddress,
                             const ListDownloadStarter& startListDownload) {
  AppState& state = context.state;
  WindowOps& window = context.Window();
  state.products = {};
  state.unreadProducts.clear();
  const ProductListKind listKind = ProductListKindOf(TrimBlanks(typedAddress));
  RestartPageReads(context, listKind != ProductListKind::None || ProductsNamedIn(TrimBlanks(typedAddress)) >= 2);
  // A stop asked for before the thread ran stays asked for.
  RetrievalState idle = RetrievalState::Idle;
  state.retrievalState.compare_exchange_strong(idle, RetrievalState::Running);

  const std::u16string typed = TrimBlanks(typedAddress);
  if (typed.empty()) {
    // The controls were never locked, so there is nothing to unlock.
    window.ShowMessage(RevealProgramText(MSG_ADDRESS_INVALID));
    state.retrievalState = RetrievalState::Idle;
    return {};
  }

  window.BeginRetrievalUi();
  if (listKind != ProductListKind::None) {
    return RetrieveListPages(context, typed, listKind == ProductListKind::Search, startListDownload);
  }
  if (ProductsNamedIn(typed) >= 2) {
    const auto stopAsked = [&state] { return state.retrievalState == RetrievalState::StopRequested; };
    const auto waitTurn = [&context, &stopAsked] { return context.pageReads.Pace().WaitTurn(stopAsked); };
    return RetrieveList(context, ProductListOfText(context.http, typed, waitTurn), startListDownload);
  }
  bool oneProduct = false;
  ProductPageOutcome outcome;
  // Phone, share and short-link forms become the desktop address, which is what is read, listed
  // and recorded.
  const std::u16string address = ProductAddressOfText(context.http, typed);
  if (!HasWebScheme(address)) {
    window.ShowMessage(RevealProgramText(MSG_ADDRESS_INVALID));
  } else if (!NamesProductHost(address)) {
    window.ShowMessage(RevealProgramText(MSG_NOT_PRODUCT_PAGE));
  } else {
    // One product, with every album it listed.
    outcome = ReadProductPage(context, address);
    oneProduct = outcome.albums > 0;
    state.products = {1, oneProduct ? 1 : 0, oneProduct ? 0 : 1};
  }

  window.RefreshGrid();
  const std::int32_t count = AlbumCount(state.albumList);
  window.SetAlbumListCaption(AlbumListCaption(CountAlbumRows(state.albumList)));
  window.SetStatusLine(u"获取相册列表完成，共" + NumberText(count) + u"个");
  // Without it an unreachable page and a page without a product would look the same.
  if (!outcome.readFailure.empty()) window.ShowReadFailure(outcome.readFailure);

  // A stop asked for the end of the work: the album stays listed, and is downloaded when asked.
  const bool stopRequested = state.retrievalState == RetrievalState::StopRequested;
  // The front end first, then the state: a press that still sees "终止获取" starts nothing new.
  window.EndRetrievalUi();
  state.retrievalState = RetrievalState::Idle;

  RetrievalResult result;
  if (count > 0) {
    if (state.settings.AddHistory(kUrlHistoryList, address)) {
      window.AddAddressSuggestion(address);
      state.settings.SaveSettings();
    }
    if (oneProduct && !stopRequested) {
      window.SelectAllAlbums();
      result.downloadNow = true;
      for (std::int32_t index = 0; index < count; ++index) result.albums.push_back(index);
    }
  }
  return result;
}

}  // namespace velkado
