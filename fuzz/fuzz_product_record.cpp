// The save folder's product record as any file may hold it: the numbers read back, and a merge
// that keeps every number and reads back as itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/product_record.h"
#include "fuzz_fields.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto numbers = DoneProductNumbers(text);
  for (const std::u16string& number : numbers) {
    if (number.empty() || number.size() > 20) fuzz::Fail("a product number of no product");
  }
  const std::string merged = AddDoneProducts(text, {{u"123", u"2026-12-16 12:00:00", 1, 2}});
  const auto after = DoneProductNumbers(merged);
  if (after.count(u"123") == 0) fuzz::Fail("the product added is not read back");
  for (const std::u16string& number : numbers) {
    if (after.count(number) == 0) fuzz::Fail("a product recorded before is lost");
  }
  if (AddDoneProducts(merged, {}) != merged) fuzz::Fail("a merge of nothing changes the record");
  return 0;
}
