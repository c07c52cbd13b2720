#pragma once
// A shop's product list or a search, read through the logged-in browser page by page, becomes the
// products of a list, as if their addresses had been pasted.
#include <string>
#include <vector>

#include "analysis/page_wall.h"

namespace velkado {

class RunContext;

// What reading a list's pages came to.
struct ListPagesRead {
  // The products' desktop addresses ("https://item.jd.com/<number>.html"), in page order, each once.
  std::vector<std::u16string> products;
  int pages = 0;  // pages that gave products
  // A page that could not be read, or landed on a wall: why, for the status line; empty when the
  // reading ended by itself (no next page, a page without products, the most pages read).
  std::u16string failure;
  PageWall wall = PageWall::None;  // the wall that ended the reading
  std::u16string wallAddress;      // where that wall stood
};

// "从店铺读取到N个商品" or "从搜索读取到N个商品".
std::u16string ListProductsFoundText(bool search, std::size_t count);

// Reads the list at `address` (ProductListKindOf names it) through context.browserPages, which
// must be there: at most the run's most pages (MaxPagesOfRun), each after the pace's turn,
// following each page's own next-page link. A "too frequent" wall is waited out and the page read
// again, as for any page read.
ListPagesRead ReadListPages(RunContext& context, const std::u16string& address);

}  // namespace velkado
