#include "analysis/product_gallery.h"

#include "analysis/browser_document.h"
#include "analysis/gallery_messages.h"
#include "analysis/page_config.h"
#include "analysis/phone_page.h"
#include "analysis/web_address.h"
#include "text/code_page.h"

namespace velkado {

std::u16string GalleryPathAddress(const std::u16string& path, const std::u16string& scheme) {
  if (!WebSchemeOf(path).empty()) return path;
  if (scheme.empty()) return {};
  if (path.starts_with(kProtocolRelative)) return scheme + u":" + path;
  const std::size_t from = path.find_first_not_of(u'/');
  if (from == std::u16string::npos) return {};
  return scheme + u"://" + kGalleryPathHost + kSmallSizeSegment + path.substr(from);
}

std::optional<std::vector<GalleryPicture>> ProductGallery(const std::u16string& page, const std::u16string& pageUrl,
                                                          GallerySource source) {
  std::vector<std::u16string> paths;
  switch (source) {
    case GallerySource::DesktopStrip: {
      std::u16string strip;
      if (!FindGalleryStrip(page, strip)) return std::nullopt;
      return GalleryPictures(strip, pageUrl);
    }
    case GallerySource::DesktopImageList:
      paths = PageConfigImageList(page);
      break;
    case GallerySource::PhonePage:
      paths = ReadPhoneProduct(page).gallery;
      break;
    case GallerySource::BrowserDocument:
      if (std::optional<BrowserProduct> product = ReadBrowserDocument(ToUtf8(page))) paths = std::move(product->gallery);
      break;
  }
  if (paths.empty()) return std::nullopt;
  const std::u16string scheme = WebSchemeOf(pageUrl);
  std::vector<GalleryPicture> pictures;
  std::uint32_t number = 0;
  for (const std::u16string& path : paths) {
    if (++number > kMaxGalleryPieces) break;
    std::u16string address = GalleryPathAddress(path, scheme);
    if (!address.empty()) pictures.push_back({number, std::move(address)});
  }
  return pictures;
}

}  // namespace velkado
