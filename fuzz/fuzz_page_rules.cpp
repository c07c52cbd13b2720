// The product page reader's rules on any page text: the title, the gallery strip, its pictures
// and their full-size addresses.
#include <cstddef>
#include <cstdint>

#include "analysis/gallery_messages.h"
#include "analysis/gallery_strip.h"
#include "analysis/page_wall.h"
#include "analysis/product_title.h"
#include "analysis/web_address.h"
#include "fuzz_fields.h"
#include "net/response_text.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Decoded as the reader decodes a page: UTF-8 when it is, else GBK.
  HttpResponse response;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  const std::u16string page = GetResponseText(response, TEXT_AUTO);

  // The wall a page is: any page text is asked.
  const PageWall wall = WallOf(u"https://item.jd.com/1.html", page);
  if (WallOfWords(page, WallWords::Unmistakable) != PageWall::None && wall == PageWall::None) {
    fuzz::Fail("an unmistakable wall that all the words miss");
  }

  const std::u16string title = ProductTitle(page);
  if (title.size() > page.size()) fuzz::Fail("title longer than the page");

  std::u16string strip;
  if (!FindGalleryStrip(page, strip)) return 0;
  for (const std::u16string pageUrl : {u"https://item.jd.com/1.html", u"item.jd.com/1.html"}) {
    std::uint32_t last = 0;
    for (const GalleryPicture& picture : GalleryPictures(strip, pageUrl)) {
      if (picture.number <= last || picture.number > kMaxGalleryPieces) fuzz::Fail("picture numbers out of order");
      last = picture.number;
      if (!HasWebScheme(picture.address)) fuzz::Fail("a gallery address without a scheme");
      FullSizeAddress(picture.address);
    }
  }
  return 0;
}
