#include "analysis/product_page_reader.h"

#include <optional>
#include <utility>
#include <vector>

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
#include "core/window_ops.h"
#include "net/http_client.h"
#include "net/response_text.h"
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

// One source's page as far as it was read.
struct SourcePage {
  bool asked = false;    // false: not read at all (the run is walled or stopped)
  bool fetched = false;  // a 2xx reply came
  HttpResponse response;
  std::u16string text;   // the whole page; empty unless a reply came
  PageWall wall = PageWall::None;
  std::u16string title;  // empty when the page names no product
  std::optional<GallerySource> gallery;  // where its gallery is; none without one
  std::u16string notReadReason;
};

// Whether a gallery source of the page has any picture.
bool HasPictures(const PageReply& page, GallerySource source) {
  const auto pictures = ProductGallery(page.text, page.response.finalUrl, source);
  return pictures && !pictures->empty();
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
  page.asked = reply.asked;
  page.fetched = reply.fetched;
  page.response = std::move(reply.response);
  page.text = std::move(reply.text);
  page.wall = reply.wall;
  page.notReadReason = std::move(reply.reason);
  if (page.wall != PageWall::None || !page.fetched) {
    page.title.clear();
    page.gallery.reset();
  }
  return page;
}

bool IsProduct(const SourcePage& page) { return page.wall == PageWall::None && !page.title.empty() && page.gallery; }

// Neither source gave a product: the most telling reason of the two. A wall says what to do about
// it; a page that came but names no product says more than a failed fetch; the address typed
// comes first.
ProductRead FailureOf(const SourcePage& desktop, const SourcePage* phone) {
  ProductRead read;
  if (!desktop.asked) {
    read.end = ProductReadEnd::NotRead;
    read.reason = desktop.notReadReason;
    return read;
  }
  const SourcePage* walled = desktop.wall != PageWall::None          ? &desktop
                             : phone && phone->wall != PageWall::None ? phone
                                                                      : nullptr;
  if (walled != nullptr) {
    read.end = ProductReadEnd::Wall;
    read.reason = WallReason(walled->wall);
    if (IsPassableWall(walled->wall)) {
      const std::u16string& at = walled->response.finalUrl;
      read.loginAddress = at.empty() ? std::u16string(kLoginPageAddress) : at;
    }
  } else if (desktop.fetched || (phone && phone->fetched)) {
    read.end = ProductReadEnd::NoProduct;
    read.reason = RevealProgramText(MSG_NO_TITLE);
  } else {
    read.end = ProductReadEnd::FetchFailed;
    read.reason = PageReadFailureText(desktop.response);
    read.detail = desktop.response.failureDetail;
  }
  return read;
}

}  // namespace

ProductRead ReadProduct(RunContext& context, const std::u16string& address) {
  // The desktop page first, as the address says; the phone page when it gives no product.
  SourcePage desktop = ReadSource(context, address, false);
  std::optional<SourcePage> phone;
  if (desktop.asked && !IsProduct(desktop)) {
    const std::u16string phoneAddress = PhonePageAddress(address);
    if (!phoneAddress.empty()) phone = ReadSource(context, phoneAddress, true);
  }

  SourcePage* source = nullptr;
  if (IsProduct(desktop)) {
    source = &desktop;
  } else if (phone && IsProduct(*phone)) {
    source = &*phone;
  } else if (desktop.wall == PageWall::None && (!phone || phone->wall == PageWall::None) && !desktop.title.empty()) {
    // A product page whose gallery is in no form known here: listed all the same, so that the
    // download dumps it for a look.
    desktop.gallery = GallerySource::DesktopStrip;
    source = &desktop;
  }
  if (source == nullptr) return FailureOf(desktop, phone ? &*phone : nullptr);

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

  // Everything else the page says is read before the page is handed over.
  std::vector<AlbumRecord> more;
  if (sets.colourAlbums) {
    const std::vector<ProductVariant> variants =
        read.page.source == GallerySource::PhonePage ? PhoneVariants(page) : DesktopVariants(page);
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
  if (sets.description) {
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
  state.keptPages.Keep(count - 1, std::move(read.page));
  for (const AlbumRecord& album : more) {
    const std::int32_t now = AddAlbum(state.albumList, album);
    context.Window().AddAlbumRow(now - 1);
  }
  return static_cast<std::int32_t>(1 + more.size());
}

}  // namespace velkado
