// A pasted or imported list as the list editor counts it: any text, UTF-8 when it is, else GBK.
// The lines it shows count as the text did, and every line is one address.
#include <cstddef>
#include <cstdint>

#include "analysis/address_list_count.h"
#include "analysis/address_list_text.h"
#include "analysis/typed_address.h"
#include "fuzz_fields.h"

using namespace velkado;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string text = AddressListText(std::string(reinterpret_cast<const char*>(data), size));
  const AddressListCount count = CountAddresses(text);
  if (count.repeats > count.addresses) fuzz::Fail("more repeats than addresses");
  const std::u16string lines = AddressListLines(text);
  const AddressListCount again = CountAddresses(lines);
  if (again.addresses != count.addresses || again.repeats != count.repeats) fuzz::Fail("the lines count otherwise");
  if (ProductsNamedIn(text) != count.addresses - count.repeats) fuzz::Fail("distinct addresses differ");
  if (AddressCountText(count).empty()) fuzz::Fail("no count text");
  return 0;
}
