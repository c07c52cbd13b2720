#pragma once
// Loopback pages in the manner of JD's of 2026 (reconstructed, not saved from JD) that draw
// themselves by script, for the reads through the browser in the tests and the browser benchmark.
#include <string>

namespace velkado::test {

inline constexpr char kHtmlHeader[] = "Content-Type: text/html; charset=utf-8\r\n";
// A data call's reply headers: the page that asks it may be of another host.
inline constexpr char kDataCallHeaders[] =
    "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Allow-Origin: *\r\n";

// When a product page asks for its description.
enum class DescriptionAsked { AsThePageLoads, OnTheFirstScroll };

struct ScriptBuiltPage {
  std::string dataCall;         // answers data.skuHeadVO.skuTitle and data.mainImageVO.carouselArea[].imageUrl
  std::string descriptionCall;  // answers data.graphicContent, its pictures as data-lazyload
  DescriptionAsked asked = DescriptionAsked::OnTheFirstScroll;
  int descriptionBelowPx = 3000;  // how far below the gallery the description area starts
};

// A product page with nothing of the product in its HTML: its script asks the data call, puts
// the title and draws the gallery; the description area gets one more of the description's
// pictures with each scroll after the description came.
std::string ScriptBuiltProductPage(const ScriptBuiltPage& page);

// A shop list's first page (at mall.jd.com/view_search-77-0-5-1-24-1.html) whose script draws the
// items 1001, 1002 and 1001 again; its next-page link is /view_search-77-0-5-1-24-2.html.
inline constexpr char kScriptDrawnShopList[] = R"html(<html><body><ul id="list"></ul>
<a class="pn-next" href="/view_search-77-0-5-1-24-2.html">下一页</a>
<script>
['1001', '1002', '1001'].forEach(function (sku) {
  var li = document.createElement('li');
  li.setAttribute('data-sku', sku);
  li.innerHTML = '<a href="//item.jd.com/' + sku + '.html">' + sku + '</a>';
  document.getElementById('list').appendChild(li);
});
</script></body></html>)html";

}  // namespace velkado::test
