// Shop lists and search results: which addresses open one, and the products and next page a
// rendered page shows.
#include "analysis/product_list_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_page.h"

namespace velkado {
namespace {

// Order and length are kept, so a swapped, missing or repeated product still shows up when the
// result is compared with a list of plain string literals.
std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> bytes;
  for (const std::u16string& text : texts) bytes.push_back(ToUtf8(text));
  return bytes;
}

// Host, path and query decide together. The bare root of duowei.jd.com is a shop, with or without
// the final slash and in any letter case, while the roots of mall.jd.com and item.jd.com are not.
// A search address needs its keyword parameter, wherever it stands in the query, and an index page
// needs a number made of digits alone, so index-12a gives None. An address without a scheme also
// gives None.
TEST(ProductListPage, WhichAddressesOpenAShopListOrASearch) {
  struct Case {
    const char16_t* address;
    ProductListKind kind;
  };
  const std::vector<Case> cases = {
      {u"https://duowei.jd.com/view_search-1234567-0-99-1-24-1.html", ProductListKind::Shop},
      {u"https://mall.jd.com/view_search-1234567-0-5-1-24-2.html?keyword=鞋", ProductListKind::Shop},
      {u"https://mall.jd.com/index-1000012345.html?from=pc", ProductListKind::Shop},
      {u"https://duowei.jd.com/", ProductListKind::Shop},
      {u"http://DuoWei.JD.com", ProductListKind::Shop},
      {u"https://search.jd.com/Search?keyword=%E8%B7%91%E9%9E%8B&enc=utf-8", ProductListKind::Search},
      {u"https://search.jd.com/search?enc=utf-8&keyword=x", ProductListKind::Search},
      // JD's own pages, products, and what only looks alike.
      {u"https://search.jd.com/Search?enc=utf-8", ProductListKind::None},
      {u"https://www.jd.com/", ProductListKind::None},
      {u"https://item.jd.com/", ProductListKind::None},
      {u"https://mall.jd.com/", ProductListKind::None},
      {u"https://mall.jd.com/index-12a.html", ProductListKind::None},
      {u"https://item.jd.com/100012043978.html", ProductListKind::None},
      {u"https://duowei.jd.com/about.html", ProductListKind::None},
      {u"https://a.b.jd.com/", ProductListKind::None},
      {u"https://duowei.jd.com.evil.cn/view_search-1.html", ProductListKind::None},
      {u"https://jd.com/", ProductListKind::None},
      {u"//duowei.jd.com/view_search-1.html", ProductListKind::None},
  };
  for (const Case& c : cases) {
    // All cases share one expectation, so the trace is what tells which address failed.
    SCOPED_TRACE(ToUtf8(c.address));
    EXPECT_EQ(ProductListKindOf(c.address), c.kind);
  }
}

TEST(ProductListPage, ProductsInPageOrderEachOnce) {
  const std::u16string html = uR"x(<ul class="gl-warp">
  <li class="gl-item" data-sku="100012043978" data-spu="1"><a href="//item.jd.com/100012043978.html"><img></a></li>
  <li class="gl-item" data-sku='30011' ><a href="https://item.jd.com/30012.html">another colour</a></li>
  <li data-sku=40001><a target="_blank" href="//item.jd.com/100012043978.html">again</a></li>
  <li data-sku-x="55" xdata-sku="56" data-sku="" data-sku="123456789012345678901"></li>
  <a href="//item.jd.com/777.htm">no page</a><a href="//item.jd.com/888.html#comment">ok</a>
  <a href="//item.m.jd.com/product/999.html">phone</a>
</ul>)x";
  // First appearance sets the order, whichever source it came from: the second item gives 30011
  // from its attribute, then 30012 from its link. The third adds only 40001, because its link
  // repeats the first product.
  EXPECT_EQ(Utf8(ReadProductListPage(html, u"https://mall.jd.com/view_search-1-0-5-1-24-1.html").products),
            (std::vector<std::string>{"100012043978", "30011", "30012", "40001", "888"}));
}

// The list grows in place, and a product is skipped if an earlier page or the same page already
// gave it. Adding 3, 1, 4, 3 to 1, 2 leaves 1, 2, 3, 4; the empty page changes nothing, and the
// last page adds only 5.
TEST(ProductListPage, PagesAddTheirProductsEachOnceOverAll) {
  std::vector<std::u16string> products = {u"1", u"2"};
  AddPageProducts(products, {u"3", u"1", u"4", u"3"});
  AddPageProducts(products, {});
  AddPageProducts(products, {u"4", u"5"});
  EXPECT_EQ(Utf8(products), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

// The link is recognised by its class or, as in the third case, by its text alone, and its href is
// resolved against the page's address.
TEST(ProductListPage, TheNextPageLinkMadeWhole) {
  struct Case {
    // An empty next means that the page leads no further.
    const char16_t *html, *page, *next;
  };
  // In the first case "?page=3&amp;s=56" replaces the whole query, so keyword=x is gone, and the
  // entity becomes a plain ampersand. An href starting with two slashes takes the page's scheme,
  // here http.
  const std::vector<Case> cases = {
      {uR"x(<a class="pn-prev" href="?page=1">上一页</a><a class="pn-next" href="?page=3&amp;s=56">下一页<em>&gt;</em></a>)x",
       u"https://search.jd.com/Search?keyword=x&page=2", u"https://search.jd.com/Search?page=3&s=56"},
      {uR"x(<a href='/view_search-1-0-5-1-24-2.html' class='ui-pager-next'>)x", u"https://mall.jd.com/view_search-1-0-5-1-24-1.html",
       u"https://mall.jd.com/view_search-1-0-5-1-24-2.html"},
      {uR"x(<div><a href="view_search-1-0-5-1-24-3.html">下一页</a></div>)x", u"https://duowei.jd.com/view_search-1-0-5-1-24-2.html",
       u"https://duowei.jd.com/view_search-1-0-5-1-24-3.html"},
      {uR"x(<a class="next" href="//duowei.jd.com/view_search-1-2.html">)x", u"http://duowei.jd.com/", u"http://duowei.jd.com/view_search-1-2.html"},
      // The last page: the link is off, a script's, or missing.
      {uR"x(<a class="pn-next disabled" href="?page=9">下一页</a>)x", u"https://search.jd.com/Search?keyword=x", u""},
      {uR"x(<a class="pn-next" href="javascript:;" onclick="SEARCH.page(3)">下一页</a>)x", u"https://search.jd.com/Search?keyword=x", u""},
      {uR"x(<a class="prev" href="?page=1">上一页</a><abbr class="next">)x", u"https://search.jd.com/Search?keyword=x", u""},
      {uR"x(<a class="pn-next" href="?page=2)x", u"https://search.jd.com/Search?keyword=x", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.html));
    EXPECT_EQ(ToUtf8(ReadProductListPage(c.html, c.page).nextPage), ToUtf8(c.next));
  }
}

}  // namespace
}  // namespace velkado
