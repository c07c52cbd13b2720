// A shop list or search page as any text may be, read against any address: each product is a
// number given once, and the next page is a whole address.
#include <cstddef>
#include <cstdint>
#include <set>

#include "analysis/product_list_page.h"
#include "analysis/web_address.h"
#include "fuzz_fields.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::u16string> fields = fuzz::TextFields(data, size);
  const std::u16string address = fields.empty() ? std::u16string() : fields[0];
  std::u16string html;
  for (std::size_t i = 1; i < fields.size(); ++i) html += fields[i] + u"\n";
  (void)ProductListKindOf(address);
  const ProductListPage page = ReadProductListPage(html, address);
  std::set<std::u16string> seen;
  for (const std::u16string& number : page.products) {
    if (number.empty() || number.size() > 20) fuzz::Fail("a product number of no product");
    for (const char16_t c : number) {
      if (c < u'0' || c > u'9') fuzz::Fail("a product number with no digit");
    }
    if (!seen.insert(number).second) fuzz::Fail("a product listed twice");
  }
  if (!page.nextPage.empty() && WebSchemeOf(page.nextPage).empty()) fuzz::Fail("a next page that is no whole address");
  return 0;
}
