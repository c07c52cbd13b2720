#pragma once
// A shop's product list or a search's results as the browser rendered them: the products the page
// shows and where its next page is. Read as text, never run.
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

enum class ProductListKind { None, Shop, Search };

// What list an address opens: a shop's list ("//<shop>.jd.com/view_search-….html",
// "//mall.jd.com/view_search-….html"), a shop's home whose list it opens
// ("//mall.jd.com/index-<id>.html", "//<shop>.jd.com/"), or a search
// ("//search.jd.com/Search?keyword=…"). None for any other address.
ProductListKind ProductListKindOf(const std::u16string& address);

struct ProductListPage {
  // Product numbers from data-sku attributes and links to item.jd.com/<number>.html, in page
  // order, each once.
  std::vector<std::u16string> products;
  // The page's own next-page link made whole against the page's address; empty on the last page
  // or when the link is a script's.
  std::u16string nextPage;
};

ProductListPage ReadProductListPage(std::u16string_view html, const std::u16string& pageUrl);

// Adds a page's products to those of the pages before it: in order, each product once over all
// pages.
void AddPageProducts(std::vector<std::u16string>& products, const std::vector<std::u16string>& page);

}  // namespace velkado
