// A list page as the browser hands it back, as any text may be: read without a fault; each product
// a number given once, the next page a whole address, a wall only on a page without products or at
// a wall's own address.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "analysis/list_pages_reading.h"
#include "analysis/page_wall.h"
#include "analysis/web_address.h"
#include "fuzz_fields.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const auto shown = ReadListPageDocument(document, u"https://mall.jd.com/view_search-77-0-5-1-24-1.html");
  if (!shown) return 0;
  std::set<std::u16string> seen;
  for (const std::u16string& number : shown->page.products) {
    if (number.empty() || number.size() > 20) fuzz::Fail("a product number of no product");
    for (const char16_t c : number) {
      if (c < u'0' || c > u'9') fuzz::Fail("a product number with no digit");
    }
    if (!seen.insert(number).second) fuzz::Fail("a product listed twice");
  }
  if (!shown->page.nextPage.empty() && WebSchemeOf(shown->page.nextPage).empty()) {
    fuzz::Fail("a next page that is no whole address");
  }
  if (shown->wall != PageWall::None && !shown->page.products.empty() &&
      WallOfAddress(shown->url, 200, false) == PageWall::None) {
    fuzz::Fail("a page with products taken for a wall by its words");
  }
  return 0;
}
