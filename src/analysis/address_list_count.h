#pragma once
// How a list of product addresses is counted in the list editor: every product and short link a
// text names, and how many of them name one already named.
#include <cstddef>
#include <string>

namespace velkado {

struct AddressListCount {
  std::size_t addresses = 0;  // every product and short link named, repeats included
  std::size_t repeats = 0;    // those naming one named before (any scheme)
};

AddressListCount CountAddresses(const std::u16string& text);

// "共31个商品网址，重复1个"; "共31个商品网址" without repeats; "没有商品网址" for none.
std::u16string AddressCountText(const AddressListCount& count);

// Each product and short link of the text on a line of its own, in order, repeats kept (so that the
// count's repeats can be seen and removed): what the list editor shows.
std::u16string AddressListLines(const std::u16string& text);

}  // namespace velkado
