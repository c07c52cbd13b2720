#pragma once
// What the browser hands back after reading a product page: one JSON document holding the kept
// replies of the page's own data calls and what the rendered page showed.
//   {"url":"…", "title":"…",
//    "replies":[{"url":"…functionId=pc_detailpage_wareBusiness…", "body":"<reply text>"}, …],
//    "gallery":["…"], "description":["…"],
//    "colours":[{"text":"…", "sku":"…", "picture":"…"}], "html":"<the rendered page>"}
// The replies are read first; what the page showed fills what they leave out. Read as JSON, never
// run.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/colour_variants.h"
#include "analysis/product_list_page.h"

namespace velkado {

struct BrowserProduct {
  std::u16string url;    // the page's address after redirects
  std::u16string title;  // skuHeadVO.skuTitle, else the page's title
  std::u16string spuId;  // wareInfoReadMap.realSpuId; empty when not given
  // Original picture addresses, each once, in the page's order.
  std::vector<std::u16string> gallery;
  std::vector<std::u16string> descriptionPictures;
  std::vector<std::u16string> videos;  // the gallery items' videos, as given
  // One variant per colour choice, so that GroupByColour gives the colour albums.
  std::vector<ProductVariant> variants;
  std::vector<std::pair<std::u16string, std::u16string>> attributes;  // name, value
  bool offShelf = false;      // pageConfigVO.isOver
  std::u16string offShelfTip; // itemOverVO.itemOverTip
};

// The product of a browser document; none when the text is no such document or it shows no
// product (no title and no picture).
std::optional<BrowserProduct> ReadBrowserDocument(std::string_view document);

// A shop list or search page of a browser document: its rendered HTML read against its address
// (analysis/product_list_page.h); none when the text is no such document.
std::optional<ProductListPage> ReadBrowserListPage(std::string_view document);

// Where a browser document's page ended and what it showed, for telling a wall; empty members
// when the text is no such document.
struct BrowserDocumentPage {
  std::u16string url;
  std::u16string html;
};
BrowserDocumentPage BrowserDocumentPageOf(std::string_view document);

// Which data call a kept reply's address names.
enum class DataCall { None, WareBusiness, WareGraphic, Graphext };
DataCall DataCallOf(std::u16string_view address);

}  // namespace velkado
