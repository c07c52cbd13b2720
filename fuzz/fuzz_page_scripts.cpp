// The readers of page scripts on any page text: the value scanner, the phone page's assignments
// read as JSON, pageConfig's fields, the gallery each source gives, the colours, the description
// document (the page taken as its reply too) and the main video's play address.
#include <cstddef>
#include <cstdint>

#include <unordered_set>

#include "analysis/colour_variants.h"
#include "analysis/description_document.h"
#include "analysis/main_video.h"
#include "analysis/page_config.h"
#include "analysis/phone_page.h"
#include "analysis/product_gallery.h"
#include "analysis/script_scan.h"
#include "analysis/web_address.h"
#include "fuzz_fields.h"
#include "net/response_text.h"
#include "text/digits.h"

using namespace velkado;

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void CheckGallery(const std::u16string& page, GallerySource source) {
  const auto pictures = ProductGallery(page, u"https://item.m.jd.com/product/1.html", source);
  if (!pictures) return;
  std::uint32_t last = 0;
  for (const GalleryPicture& picture : *pictures) {
    if (picture.number <= last) fuzz::Fail("picture numbers out of order");
    last = picture.number;
    if (WebSchemeOf(picture.address).empty()) fuzz::Fail("a gallery address without a scheme");
  }
}

void CheckPictureSets(const std::u16string& page) {
  for (const auto& variants : {DesktopVariants(page), PhoneVariants(page)}) {
    const auto groups = GroupByColour(variants, variants.empty() ? u"" : variants.back().sku);
    if (groups.size() > variants.size()) fuzz::Fail("more colour groups than variants");
    for (const ColourGroup& group : groups) {
      if (group.sku.empty()) fuzz::Fail("a colour group without a sku");
    }
  }
  for (const GallerySource source : {GallerySource::DesktopStrip, GallerySource::PhonePage}) {
    const std::u16string document = DescriptionAddress(page, source, u"https");
    if (!document.empty() && WebSchemeOf(document).empty()) fuzz::Fail("a description address without a scheme");
    const std::u16string video = MainVideoId(page, source);
    if (!video.empty() && !IsAllDigits(video)) fuzz::Fail("a main video id that is no number");
  }
  if (const auto content = DescriptionContent(page)) {
    std::unordered_set<std::u16string> seen;
    for (const std::u16string& picture : DescriptionPictures(*content, u"http")) {
      if (WebSchemeOf(picture).empty()) fuzz::Fail("a description picture without a web scheme");
      if (picture.find(u"/imagetools/") != std::u16string::npos) fuzz::Fail("an interface icon among the pictures");
      if (!seen.insert(picture).second) fuzz::Fail("a description picture twice");
    }
  }
  DescriptionPictures(page, u"http");  // the page itself as a description's HTML
  const std::u16string play = PlayAddressOfReply(page, u"http");
  if (!play.empty() && WebSchemeOf(play).empty()) fuzz::Fail("a play address without a web scheme");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Decoded as the reader decodes a page: UTF-8 when it is, else GBK.
  HttpResponse response;
  response.body.assign(reinterpret_cast<const char*>(data), size);
  const std::u16string page = GetResponseText(response, TEXT_AUTO);
  const std::u16string_view view = page;

  // The scanner from the first few brackets: an end it finds closes what it opened.
  std::size_t tried = 0;
  for (std::size_t at = view.find_first_of(u"{[("); at != std::u16string_view::npos && tried < 8;
       at = view.find_first_of(u"{[(", at + 1), ++tried) {
    const std::size_t end = BracketedEnd(view, at);
    if (end == std::u16string_view::npos) continue;
    if (end <= at + 1 || end > view.size()) fuzz::Fail("a value's end outside the text");
    const char16_t open = view[at], close = view[end - 1];
    if ((open == u'{' && close != u'}') || (open == u'[' && close != u']') || (open == u'(' && close != u')')) {
      fuzz::Fail("a value closed by another bracket");
    }
    JsonTextOf(view.substr(at, end - at));
  }

  const PhoneProduct phone = ReadPhoneProduct(page);
  if (!phone.title.empty() && (IsBlank(phone.title.front()) || IsBlank(phone.title.back()))) {
    fuzz::Fail("a phone title with blanks at its ends");
  }
  for (const std::u16string_view key : {u"imageList", u"colorSize", u"desc", u"imageAndVideoJson"}) {
    const std::u16string_view field = PageConfigProductField(page, key);
    if (!field.empty() && (field.data() < view.data() || field.data() + field.size() > view.data() + view.size())) {
      fuzz::Fail("a pageConfig field outside the page");
    }
  }
  PageConfigImageList(page);
  for (const GallerySource source : {GallerySource::DesktopStrip, GallerySource::DesktopImageList, GallerySource::PhonePage}) {
    CheckGallery(page, source);
  }
  CheckPictureSets(page);
  return 0;
}
