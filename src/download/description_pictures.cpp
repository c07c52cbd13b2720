#include "download/description_pictures.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/browser_document.h"
#include "analysis/description_document.h"
#include "analysis/full_size_picture.h"
#include "analysis/product_page_reader.h"
#include "analysis/web_address.h"
#include "core/album_pictures.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/interface_fetch.h"
#include "download/picture_collector.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kDescriptionFailed[] = u"读取商品详情失败：";
constexpr char16_t kNotADescription[] = u"回答不是商品详情";
constexpr char16_t kNoDescriptionPictures[] = u"商品详情中没有图片";
// The description of description picture i is this text followed by i.
constexpr char16_t kDescriptionPictureName[] = u"详情图_";

// The description pictures of the browser's document of the product: the document its retrieval
// kept, or the product read anew (an album downloaded again). None, with `why`, when there is none.
std::vector<std::u16string> DocumentDescriptionPictures(RunContext& context, const JobAlbum& job, std::u16string& why) {
  std::optional<KeptPage> page = context.state.keptPages.Take(job.index);
  if (!page && context.http != nullptr && !job.record.pageUrl.empty()) {
    context.pageReadSlots.acquire();
    ProductRead read = ReadProduct(context, job.record.pageUrl);
    context.pageReadSlots.release();
    if (read.end != ProductReadEnd::Product) {
      why = kDescriptionFailed + read.reason;
      return {};
    }
    page = std::move(read.page);
  }
  why = kNoDescriptionPictures;
  // A product read anew by a route of the program's own leaves the phone description page.
  if (!page || page->source != GallerySource::BrowserDocument) return {};
  std::optional<BrowserProduct> product = ReadBrowserDocument(ToUtf8(page->text));
  return product ? std::move(product->descriptionPictures) : std::vector<std::u16string>();
}

}  // namespace

std::u16string CollectDescriptionPictures(RunContext& context, const JobAlbum& job, PictureCollector& pictures) {
  const AppState& state = context.state;
  WindowOps& window = context.Window();
  const AlbumRecord& album = job.record;
  const bool fromDocument = album.gallerySource == GallerySource::BrowserDocument;
  if (!fromDocument && (context.http == nullptr || album.descriptionUrl.empty())) return {};
  const auto cameShort = [&window](std::u16string why) {
    window.SetStatusLine(why);
    return why;
  };

  // Why the document gave no picture; said only when the second route gives none either.
  std::u16string why;
  std::vector<std::u16string> found;
  if (fromDocument) {
    found = DocumentDescriptionPictures(context, job, why);
  } else if (const InterfaceReply reply = FetchInterfaceText(context, album.descriptionUrl, album.pageUrl); !reply.text) {
    why = kDescriptionFailed + reply.failure;
  } else if (const std::optional<std::u16string> content = DescriptionContent(*reply.text); !content) {
    why = std::u16string(kDescriptionFailed) + kNotADescription;
  } else {
    found = DescriptionPictures(*content, WebSchemeOf(album.descriptionUrl));
    if (found.empty()) why = kNoDescriptionPictures;
  }
  if (found.empty() && context.http != nullptr) {
    // The phone description page is a second way to the same pictures.
    std::u16string scheme = WebSchemeOf(album.pageUrl);
    if (scheme.empty()) scheme = u"https";
    const std::u16string phonePage = GraphextAddress(album.productNumber, scheme);
    if (!phonePage.empty()) {
      const InterfaceReply second = FetchInterfaceText(context, phonePage, album.pageUrl);
      if (second.text) found = GraphextPictures(*second.text, scheme);
    }
  }
  if (found.empty()) {
    return cameShort(why);
  }
  const std::u16string referer = album.pageUrl.empty() ? std::u16string() : u"Referer: " + album.pageUrl;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!pictures.Add(OriginalPictureAddress(found[i], u""), kDescriptionPictureName + NumberText(static_cast<long long>(i + 1)), referer)) {
      pictures.HistoryReached(found.size() - i);
      break;
    }
    if (state.downloadState == DownloadState::StopRequested) break;
  }
  return {};
}

}  // namespace velkado
