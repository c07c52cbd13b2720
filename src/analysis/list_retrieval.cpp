#include "analysis/list_retrieval.h"

#include <utility>

#include "analysis/product_address.h"
#include "analysis/product_gallery.h"
#include "analysis/product_page_reader.h"
#include "analysis/product_read_ahead.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

// A product that could not be read: a row named by its address, with the reason as its remark.
void ListFailedProduct(RunContext& context, const std::u16string& address, const std::u16string& reason) {
  AppState& state = context.state;
  if (!state.ready) return;
  AlbumRecord record;
  record.name = address;  // AddAlbum cleans it
  record.pageUrl = address;
  record.pictureCount = 0;
  record.remark = reason;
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

std::u16string ProductTallyText(std::int32_t listed, std::int32_t read, std::int32_t failed) {
  return u"共" + NumberText(listed) + u"个商品：成功" + NumberText(read) + u"个，失败" + NumberText(failed) + u"个";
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
  state.products = {static_cast<std::int32_t>(products.size()), 0, 0};

  // Addresses that cannot be read are not handed to the readers; their place in the list stays.
  std::vector<std::u16string> readable;
  for (const std::u16string& address : products) {
    if (UnreadableReason(address).empty()) readable.push_back(address);
  }
  ProductReadAhead reader(context, readable);
  std::size_t nextRead = 0;
  std::vector<std::int32_t> albums;
  for (std::size_t i = 0; i < products.size(); ++i) {
    if (state.retrievalState == RetrievalState::StopRequested) break;
    const std::u16string& address = products[i];
    std::u16string failure = UnreadableReason(address);
    ProductRead read;
    if (failure.empty()) {
      read = reader.Take(nextRead++);
      if (read.end != ProductReadEnd::Product) failure = read.reason.empty() ? RevealProgramText(MSG_NO_TITLE) : read.reason;
    }
    if (!failure.empty()) {
      ++state.products.failed;
      ListFailedProduct(context, address, failure);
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
