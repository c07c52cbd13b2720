#pragma once
// A shop's product list or a search, read through the logged-in browser page by page, becomes the
// products of a list, as if their addresses had been pasted.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_wall.h"
#include "analysis/product_list_page.h"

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

// One page of a list as the browser handed it back.
struct ListPageShown {
  ProductListPage page;  // its products and its next page
  std::u16string url;    // where the page ended; the address asked for when the document names none
  // The wall the page is: by where it ended, else, for a page that shows no product, by its words.
  PageWall wall = PageWall::None;
};

// None when the text is no browser document of a page (JSON with the rendered "html"). Read as
// JSON, never run.
std::optional<ListPageShown> ReadListPageDocument(std::string_view document, const std::u16string& address);

// "从店铺读取到N个商品" or "从搜索读取到N个商品".
std::u16string ListProductsFoundText(bool search, std::size_t count);

// Reads the list at `address` (ProductListKindOf names it) through context.browserPages, which
// must be there: at most the run's most pages (MaxPagesOfRun), each after the pace's turn,
// following each page's own next-page link. A "too frequent" wall is waited out and the page read
// again, as for any page read.
ListPagesRead ReadListPages(RunContext& context, const std::u16string& address);

}  // namespace velkado
