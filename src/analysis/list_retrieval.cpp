#include "analysis/list_retrieval.h"

#include <utility>

#include <unordered_set>

#include "analysis/colour_variants.h"
#include "analysis/page_fetch.h"
#include "analysis/product_address.h"
#include "analysis/product_gallery.h"
#include "analysis/product_page_reader.h"
#include "analysis/product_read_ahead.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/album_progress.h"
#include "core/product_record.h"
#include "core/run_context.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// A product that could not be read (or is not read again): a row named by its address, with the
// reason as its remark.
void ListFailedProduct(RunContext& context, const std::u16string& address, const std::u16string& reason,
                       bool doneBefore = false, const std::u16string& detail = {}) {
  AppState& state = context.state;
  if (!state.ready) return;
  AlbumRecord record;
  record.pageUrl = address;
  record.pictureCount = 0;
  record.remark = reason;
  record.remarkDetail = detail;
  record.productNumber = SkuOfProductAddress(address);
  record.name = FailedProductName(address, record.productNumber);
  record.doneBefore = doneBefore;
  const std::int32_t count = AddAlbum(state.albumList, record);
  context.Window().AddAlbumRow(count - 1);
}

// Why an address of the list is not read at all; empty when it is to be read.
std::u16string UnreadableReason(const std::u16string& address) {
  if (!HasWebScheme(address)) return RevealProgramText(MSG_ADDRESS_INVALID);
  if (!NamesProductHost(address)) return RevealProgramText(MSG_NOT_PRODUCT_PAGE);
  return {};
}

std::int32_t GalleryCount(const ProductRead& read) {
  const auto pictures = ProductGallery(read.page.text, read.page.url, read.page.source);
  return pictures ? static_cast<std::int32_t>(pictures->size()) : 0;
}

}  // namespace

std::u16string ProductTallyText(const ProductTally& tally) {
  std::u16string text = u"共" + NumberText(tally.listed) + u"个商品：成功" + NumberText(tally.read) + u"个，失败" +
                        NumberText(tally.failed) + u"个";
  if (tally.skipped > 0) text += u"，已下载跳过" + NumberText(tally.skipped) + u"个";
  if (tally.unread > 0) text += u"，未读取" + NumberText(tally.unread) + u"个";
  return text;
}

std::u16string ProductLineText(std::size_t position, std::size_t count, const std::u16string& what,
                               const std::u16string& outcome) {
  return u"[" + NumberText(static_cast<long long>(position)) + u"/" + NumberText(static_cast<long long>(count)) +
         u"] " + what + u" … " + outcome;
}

RetrievalResult RetrieveProductList(RunContext& context, const std::vector<std::u16string>& products,
                                    const std::function<void(const std::vector<std::int32_t>&)>& listed) {
  AppState& state = context.state;
  WindowOps& window = context.Window();
  state.products = {static_cast<std::int32_t>(products.size()), 0, 0, 0, 0};
  state.unreadProducts.clear();
  // Products the save folder's record has as done are not read again, unless asked to.
  std::unordered_set<std::u16string> done;
  if (!state.readDoneAgain && !state.listSaveFolder.empty()) {
    std::u16string site = state.listSaveFolder;
    if (site.back() != u'/') site += u'/';
    done = ReadDoneProducts(site + kJdSiteFolder);
  }
  const auto isDone = [&done](const std::u16string& address) {
    const std::u16string number = SkuOfProductAddress(address);
    return !number.empty() && done.count(number) > 0;
  };

  // Addresses that cannot be read, or are done, are not handed to the readers; their place in the
  // list stays.
  std::vector<std::u16string> readable;
  for (const std::u16string& address : products) {
    if (UnreadableReason(address).empty() && !isDone(address)) readable.push_back(address);
  }
  ProductReadAhead reader(context, readable);
  std::size_t nextRead = 0;
  std::vector<std::int32_t> albums;
  for (std::size_t i = 0; i < products.size(); ++i) {
    if (state.retrievalState == RetrievalState::StopRequested) break;
    const std::u16string& address = products[i];
    std::u16string failure = UnreadableReason(address);
    if (failure.empty() && isDone(address)) {
      ++state.products.skipped;
      ListFailedProduct(context, address, kDoneBefore, true);
      window.SetStatusLine(ProductLineText(i + 1, products.size(), address, kDoneBefore));
      continue;
    }
    ProductRead read;
    if (failure.empty()) {
      read = reader.Take(nextRead++);
      if (read.end != ProductReadEnd::Product) failure = read.reason.empty() ? RevealProgramText(MSG_NO_TITLE) : read.reason;
    }
    // A wall nobody passed: this product and every one after it wait for a login, not failed.
    const bool walled = (read.end == ProductReadEnd::Wall && context.pageReads.Closed()) ||
                        (read.end == ProductReadEnd::NotRead && read.reason == kNotReadWalled);
    if (walled) {
      ++state.products.unread;
      state.unreadProducts.push_back(address);
      ListFailedProduct(context, address, kNotReadWalled);
      window.SetStatusLine(ProductLineText(i + 1, products.size(), address, kNotReadWalled));
      continue;
    }
    if (!failure.empty()) {
      ++state.products.failed;
      ListFailedProduct(context, address, failure, false, read.detail);
      window.SetStatusLine(ProductLineText(i + 1, products.size(), address, failure));
      continue;
    }
    ++state.products.read;
    const std::u16string title = read.title;
    const std::int32_t pictures = GalleryCount(read);
    const std::int32_t before = AlbumCount(state.albumList);
    // The one place a read product becomes albums, in list order, so that names come out as they
    // would one product at a time.
    ListReadProduct(context, address, std::move(read));
    std::vector<std::int32_t> added;
    for (std::int32_t album = before; album < AlbumCount(state.albumList); ++album) added.push_back(album);
    albums.insert(albums.end(), added.begin(), added.end());
    window.SetStatusLine(ProductLineText(i + 1, products.size(), title, NumberText(pictures) + u"张"));
    if (listed) listed(added);
  }
  reader.Stop();

  RetrievalResult result;
  result.albums = std::move(albums);
  return result;
}

}  // namespace velkado
