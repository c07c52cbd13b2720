#include "analysis/product_page_reader.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/browser_document.h"
#include "analysis/buyer_pictures_list.h"
#include "analysis/colour_variants.h"
#include "analysis/description_document.h"
#include "analysis/main_video.h"
#include "analysis/page_fetch.h"
#include "analysis/page_messages.h"
#include "analysis/page_read_failure.h"
#include "analysis/page_wall.h"
#include "analysis/phone_page.h"
#include "analysis/product_gallery.h"
#include "analysis/product_title.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/picture_sets.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/window_ops.h"
#include "net/http_client.h"
#include "net/response_text.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {
namespace {

constexpr std::uint32_t kPageTimeoutMs = 20000;
// A product comes in a few dozen colours at most; a page that names more lists this many.
constexpr std::size_t kMaxColourAlbums = 256;
// Product pages come in GBK or in UTF-8. A page whose bytes are valid UTF-8 is read as UTF-8,
// any other as GBK; a reply that declares "charset=GBK" is always read as GBK.
constexpr unsigned kPageTextFlags = TEXT_GUNZIP | TEXT_AUTO;
// A product JD took off the shelf whose page gives no words of its own for it.
constexpr char16_t kOffShelf[] = u"该商品已下柜";
// Before the browser's own words of why its read of the page gave nothing.
constexpr char16_t kBrowserReadFailed[] = u"经浏览器读取商品页面失败：";

// One source's page as far as it was read.
struct SourcePage {
  bool asked = false;    // false: not read at all (the run is walled or stopped)
  bool fetched = false;  // a 2xx reply came
  HttpResponse response;
  std::u16string text;   // the whole page; empty unless a reply came
  PageWall wall = PageWall::None;
  std::u16string title;  // empty when the page names no product
  std::optional<GallerySource> gallery;  // where its gallery is; none without one
  std::u16string notReadReason;  // also why a browser read got no document
  std::u16string offShelf;       // the browser's page said the product is off the shelf: its tip
};

// Whether a gallery source of the page has any picture.
bool HasPictures(const PageReply& page, GallerySource source) {
  const auto pictures = ProductGallery(page.text, page.response.finalUrl, source);
  return pictures && !pictures->empty();
}

// What the read of a source came to; a walled or failed read names no product.
void TakeReply(SourcePage& page, PageReply&& reply) {
  page.asked = reply.asked;
  page.fetched = reply.fetched;
  page.response = std::move(reply.response);
  page.text = std::move(reply.text);
  page.wall = reply.wall;
  page.notReadReason = std::move(reply.reason);
  if (page.wall != PageWall::None || !page.fetched) {
    page.title.clear();
    page.gallery.reset();
    page.offShelf.clear();
  }
}

// Reads `address` as a desktop or a phone product page: its title and where its gallery is.
SourcePage ReadSource(RunContext& context, const std::u16string& address, bool phone) {
  SourcePage page;
  HttpRequest request(address, u"", kPageTimeoutMs);
  request.extraHeaders = u"Accept-Encoding: gzip, deflate";
  request.maxSizeKB = kPageMaxSizeKB;
  // Pages are always fetched fresh (fetch flags 0). A page that names a product and its gallery
  // is one, whatever else its words say.
  PageReply reply = FetchPage(context, request, kPageTextFlags, [&page, phone](const PageReply& got) {
    page.title.clear();
    page.gallery.reset();
    if (!got.fetched) return false;
    if (phone) {
      page.title = ReadPhoneProduct(got.text).title;
      if (HasPictures(got, GallerySource::PhonePage)) page.gallery = GallerySource::PhonePage;
    } else {
      page.title = ProductTitle(got.text);
      if (HasPictures(got, GallerySource::DesktopStrip)) {
        page.gallery = GallerySource::DesktopStrip;
      } else if (HasPictures(got, GallerySource::DesktopImageList)) {
        page.gallery = GallerySource::DesktopImageList;
      }
    }
    return !page.title.empty() && page.gallery.has_value();
  });
  TakeReply(page, std::move(reply));
  return page;
}

// Reads `address` in the logged-in browser: the product of the document it hands back.
SourcePage ReadBrowserSource(RunContext& context, const std::u16string& address) {
  SourcePage page;
  PageReply reply = ReadBrowserPage(context, address, [&page](const PageReply& got) {
    page.title.clear();
    page.gallery.reset();
    page.offShelf.clear();
    if (!got.fetched) return false;
    const std::optional<BrowserProduct> product = ReadBrowserDocument(ToUtf8(got.text));
    if (!product) return false;
    if (product->offShelf) {
      // A product page all the same, only one with nothing to sell: no wall.
      page.offShelf = product->offShelfTip.empty() ? std::u16string(kOffShelf) : product->offShelfTip;
      return true;
    }
    page.title = product->title;
    if (!product->gallery.empty()) page.gallery = GallerySource::BrowserDocument;
    return !page.title.empty() && page.gallery.has_value();
  });
  TakeReply(page, std::move(reply));
  return page;
}

bool IsProduct(const SourcePage& page) {
  return page.wall == PageWall::None && page.offShelf.empty() && !page.title.empty() && page.gallery;
}

// No source gave a product: the most telling reason of those read (`tried`, in the order read).
// The browser's word that the product is off the shelf ends it; a wall says what to do about it,
// the browser's first (passing it is what lets the browser read the page); a page that came but
// names no product says more than a failed fetch; the source read first comes first.
ProductRead FailureOf(const std::vector<SourcePage*>& tried, const SourcePage* browser) {
  ProductRead read;
  const SourcePage& first = *tried.front();
  if (!first.asked) {
    read.end = ProductReadEnd::NotRead;
    read.reason = first.notReadReason;
    return read;
  }
  if (browser != nullptr && !browser->offShelf.empty()) {
    read.end = ProductReadEnd::NoProduct;
    read.reason = browser->offShelf;
    return read;
  }
  const SourcePage* walled = browser != nullptr && browser->wall != PageWall::None ? browser : nullptr;
  for (const SourcePage* page : tried) {
    if (walled == nullptr && page->wall != PageWall::None) walled = page;
  }
  bool anyFetched = false;
  for (const SourcePage* page : tried) anyFetched = anyFetched || page->fetched;
  if (walled != nullptr) {
    read.end = ProductReadEnd::Wall;
    read.reason = WallReason(walled->wall);
    if (IsPassableWall(walled->wall)) {
      const std::u16string& at = walled->response.finalUrl;
      read.loginAddress = at.empty() ? std::u16string(kLoginPageAddress) : at;
    }
  } else if (anyFetched) {
    read.end = ProductReadEnd::NoProduct;
    read.reason = RevealProgramText(MSG_NO_TITLE);
  } else {
    read.end = ProductReadEnd::FetchFailed;
    if (&first == browser) {
      read.reason = kBrowserReadFailed + first.notReadReason;
    } else {
      read.reason = PageReadFailureText(first.response);
      read.detail = first.response.failureDetail;
    }
  }
  return read;
}

}  // namespace

ProductRead ReadProduct(RunContext& context, const std::u16string& address) {
  // The desktop page first, as the address says; the phone page when it gives no product. The
  // logged-in browser before both, after both or never, as the reading choice says.
  const BrowserReading reading =
      context.browserPages != nullptr ? BrowserReadingOfRun(context.state) : BrowserReading::Never;
  std::optional<SourcePage> browser, desktop, phone;
  std::vector<SourcePage*> tried;
  if (reading == BrowserReading::Always) {
    browser = ReadBrowserSource(context, address);
    tried.push_back(&*browser);
  }
  if (!browser || (browser->asked && !IsProduct(*browser))) {
    desktop = ReadSource(context, address, false);
    tried.push_back(&*desktop);
    if (desktop->asked && !IsProduct(*desktop)) {
      const std::u16string phoneAddress = PhonePageAddress(address);
      if (!phoneAddress.empty()) {
        phone = ReadSource(context, phoneAddress, true);
        tried.push_back(&*phone);
      }
    }
  }
  if (reading == BrowserReading::Auto && !IsProduct(*tried.back()) && tried.back()->asked) {
    browser = ReadBrowserSource(context, address);
    tried.push_back(&*browser);
  }

  SourcePage* source = nullptr;
  for (SourcePage* page : tried) {
    if (source == nullptr && IsProduct(*page)) source = page;
  }
  const bool noWall = std::all_of(tried.begin(), tried.end(), [](const SourcePage* page) {
    return page->wall == PageWall::None && page->offShelf.empty();
  });
  if (source == nullptr && desktop && noWall && !desktop->title.empty()) {
    // A product page whose gallery is in no form known here: listed all the same, so that the
    // download dumps it for a look.
    desktop->gallery = GallerySource::DesktopStrip;
    source = &*desktop;
  }
  if (source == nullptr) return FailureOf(tried, browser ? &*browser : nullptr);

  ProductRead read;
  read.end = ProductReadEnd::Product;
  read.title = std::move(source->title);
  read.page = {std::move(source->text), source->response.finalUrl, *source->gallery};
  return read;
}

ProductPageOutcome ReadProductPage(RunContext& context, const std::u16string& address) {
  if (context.http == nullptr) return {};

  context.pageReadSlots.acquire();
  ProductRead read = ReadProduct(context, address);
  context.pageReadSlots.release();
  switch (read.end) {
    case ProductReadEnd::Product:
      break;
    case ProductReadEnd::NotRead:
      return {0, std::move(read.reason)};
    case ProductReadEnd::NoProduct:
      context.Window().ShowMessage(read.reason);
      return {};
    case ProductReadEnd::Wall:
      if (!read.loginAddress.empty()) context.Window().OfferLogin(read.loginAddress);
      return {0, std::move(read.reason)};
    case ProductReadEnd::FetchFailed:
      return {0, std::move(read.reason)};
  }
  return {ListReadProduct(context, address, std::move(read)), {}};
}

std::int32_t ListReadProduct(RunContext& context, const std::u16string& address, ProductRead&& read) {
  AppState& state = context.state;
  if (!state.ready) return 0;

  // The page's scheme, as protocol-relative addresses on it take; the typed one when it has none.
  std::u16string scheme = WebSchemeOf(read.page.url);
  if (scheme.empty()) scheme = WebSchemeOf(address);
  const PictureSets sets = WantedPictureSets(state);
  const std::u16string_view page = read.page.text;

  AlbumRecord record;
  record.name = read.title;  // AddAlbum cleans it
  record.pageUrl = address;
  const auto pictures = ProductGallery(read.page.text, read.page.url, read.page.source);
  record.coverUrl = pictures && !pictures->empty() ? pictures->front().address : std::u16string();
  record.pictureCount = -1;
  record.gallerySource = read.page.source;
  record.kind = AlbumKind::ProductGallery;
  record.mainVideoId = MainVideoId(page, read.page.source);  // the job asks for it when the option is on
  record.productNumber = SkuOfProductAddress(address);

  // A browser's document is JSON: read once for everything below.
  std::optional<BrowserProduct> browserProduct;
  if (read.page.source == GallerySource::BrowserDocument) browserProduct = ReadBrowserDocument(ToUtf8(read.page.text));

  // Everything else the page says is read before the page is handed over.
  std::vector<AlbumRecord> more;
  std::optional<std::size_t> documentDescription;  // of `more`: a description listed from the browser's document
  if (sets.colourAlbums) {
    const std::vector<ProductVariant> variants = browserProduct              ? browserProduct->variants
                                                 : read.page.source == GallerySource::PhonePage ? PhoneVariants(page)
                                                                                               : DesktopVariants(page);
    const std::u16string sku = SkuOfProductAddress(address);
    // A colour's page is on the typed product's host (the shop's, or JD International's).
    const std::u16string host = sku.empty() ? std::u16string(productHost) : WebHostOf(address);
    for (const ColourGroup& group : GroupByColour(variants, sku)) {
      if (group.typed || group.sku == sku) continue;
      if (more.size() == kMaxColourAlbums) break;
      AlbumRecord colour;
      colour.name = u"【" + group.label + u"】" + read.title;
      // Read from the colour's own page when the album is downloaded, through the same sources.
      colour.pageUrl = scheme + u"://" + host + u"/" + group.sku + u".html";
      if (SkuOfProductAddress(colour.pageUrl) != group.sku) continue;  // a sku that is no number
      colour.coverUrl = group.imagePath.empty() ? std::u16string() : GalleryPathAddress(group.imagePath, scheme);
      colour.kind = AlbumKind::ColourGallery;
      colour.productNumber = record.productNumber;
      more.push_back(std::move(colour));
    }
  }
  if (sets.description && browserProduct) {
    // The browser scrolled the description in: its pictures are in the document already.
    if (!browserProduct->descriptionPictures.empty()) {
      AlbumRecord description;
      description.name = u"【详情】" + read.title;
      description.pageUrl = address;
      description.kind = AlbumKind::Description;
      description.gallerySource = GallerySource::BrowserDocument;
      description.productNumber = record.productNumber;
      documentDescription = more.size();
      more.push_back(std::move(description));
    }
  } else if (sets.description) {
    const std::u16string document = DescriptionAddress(page, read.page.source, scheme);
    if (!document.empty()) {
      AlbumRecord description;
      description.name = u"【详情】" + read.title;
      description.pageUrl = address;
      description.kind = AlbumKind::Description;
      description.descriptionUrl = document;
      description.productNumber = record.productNumber;
      more.push_back(std::move(description));
    }
  }

  if (sets.buyerPictures && !record.productNumber.empty()) {
    AlbumRecord buyers;
    buyers.name = kBuyerAlbumPrefix + read.title;
    buyers.pageUrl = address;
    buyers.kind = AlbumKind::BuyerPictures;
    buyers.productNumber = record.productNumber;
    more.push_back(std::move(buyers));
  }

  const std::int32_t count = AddAlbum(state.albumList, record);
  context.Window().AddAlbumRow(count - 1);
  std::optional<KeptPage> documentCopy;
  if (documentDescription) documentCopy = read.page;
  state.keptPages.Keep(count - 1, std::move(read.page));
  for (std::size_t i = 0; i < more.size(); ++i) {
    const std::int32_t now = AddAlbum(state.albumList, more[i]);
    if (documentDescription == i) state.keptPages.Keep(now - 1, std::move(*documentCopy));
    context.Window().AddAlbumRow(now - 1);
  }
  return static_cast<std::int32_t>(1 + more.size());
}

}  // namespace velkado
