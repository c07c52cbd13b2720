// What the browser hands back after reading a page, as any text may be: read without a fault as a
// product or a list page; every picture it gives is a whole address, each once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "analysis/browser_document.h"
#include "analysis/web_address.h"
#include "fuzz_fields.h"

using namespace velkado;

namespace {

void CheckPictures(const std::vector<std::u16string>& pictures) {
  std::set<std::u16string> seen;
  for (const std::u16string& picture : pictures) {
    if (WebSchemeOf(picture).empty()) fuzz::Fail("a picture without a scheme");
    if (!seen.insert(picture).second) fuzz::Fail("a picture listed twice");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  if (const auto list = ReadBrowserListPage(document)) {
    std::set<std::u16string> seen(list->products.begin(), list->products.end());
    if (seen.size() != list->products.size()) fuzz::Fail("a list product given twice");
  }
  // Where the page ended and what it showed, for telling a wall: text of the document's own.
  const BrowserDocumentPage page = BrowserDocumentPageOf(document);
  if (!page.url.empty() && document.find('"') == std::string_view::npos) fuzz::Fail("an address from no JSON text");
  const auto product = ReadBrowserDocument(document);
  if (!product) return 0;
  CheckPictures(product->gallery);
  CheckPictures(product->descriptionPictures);
  for (const ProductVariant& variant : product->variants) {
    if (variant.sku.empty() || variant.colour.empty()) fuzz::Fail("a colour choice without its product or name");
  }
  return 0;
}
