// What the browser hands back after reading a product page, read into a product.
#include "analysis/browser_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "text/code_page.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> bytes;
  for (const std::u16string& text : texts) bytes.push_back(ToUtf8(text));
  return bytes;
}

TEST(BrowserDocument, TheDataCallsRepliesGiveTheProduct) {
  const auto product =
      ReadBrowserDocument(test::ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages/jd-browser-2026-reconstructed.json"));
  ASSERT_TRUE(product);
  EXPECT_EQ(ToUtf8(product->url), "https://item.jd.com/10048683391525.html");
  EXPECT_EQ(ToUtf8(product->title), "多威跑步鞋 男款 竞速训练鞋 2026新款");
  EXPECT_EQ(ToUtf8(product->spuId), "10048683391500");
  // The carousel's pictures as originals, the same picture once; the page's small strip is not
  // taken when the reply gave the gallery.
  EXPECT_EQ(Utf8(product->gallery), (std::vector<std::string>{
                                        "https://img10.360buyimg.com/sku/jfs/t1/201001/1/a001.jpg",
                                        "https://img10.360buyimg.com/sku/jfs/t1/201002/2/a002.jpg",
                                        "https://img10.360buyimg.com/sku/jfs/t1/201003/3/a003.png",
                                    }));
  EXPECT_EQ(Utf8(product->videos), std::vector<std::string>{"https://jvod.300hu.com/vod/product/main01.mp4"});
  // The colour dimension, not the size one before it; a choice without skuId takes its skuList's first.
  ASSERT_EQ(product->variants.size(), 3u);
  EXPECT_EQ(ToUtf8(product->variants[0].colour), "黑白");
  EXPECT_EQ(ToUtf8(product->variants[0].sku), "10048683391525");
  EXPECT_EQ(ToUtf8(product->variants[1].colour), "荧光绿");
  EXPECT_EQ(ToUtf8(product->variants[1].sku), "10048683391530");
  EXPECT_EQ(ToUtf8(product->variants[2].sku), "10048683391540");
  EXPECT_EQ(ToUtf8(product->variants[2].imagePath), "//img10.360buyimg.com/n9/s40x40_jfs/t1/203001/1/c001.jpg");
  // The same colour albums as from the other sources follow: the typed product's colour first.
  const std::vector<ColourGroup> groups = GroupByColour(product->variants, u"10048683391525");
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_TRUE(groups[0].typed);
  EXPECT_EQ(ToUtf8(groups[1].label), "荧光绿");
  ASSERT_EQ(product->attributes.size(), 2u);
  EXPECT_EQ(ToUtf8(product->attributes[1].first), "鞋面材质");
  EXPECT_EQ(ToUtf8(product->attributes[1].second), "网布");
  EXPECT_FALSE(product->offShelf);
  // The description reply's pictures (lazy ones and module backgrounds) in document order, then
  // what only the rendered page showed; each once, as originals.
  EXPECT_EQ(Utf8(product->descriptionPictures), (std::vector<std::string>{
                                                    "https://img30.360buyimg.com/sku/jfs/t1/301001/1/d001.jpg",
                                                    "https://img30.360buyimg.com/imgzone/jfs/t1/301002/2/d002.jpg",
                                                    "https://img10.360buyimg.com/pcpubliccms/jfs/t1/301003/3/d003.png",
                                                    "https://img30.360buyimg.com/imgzone/jfs/t1/301004/4/d004.gif",
                                                }));
}

// Without kept replies (the page's calls went unseen) the rendered page gives what it showed.
TEST(BrowserDocument, TheRenderedPageFillsWhatNoReplyGave) {
  const auto product = ReadBrowserDocument(R"x({"url":"http://item.jd.com/100.html","title":"杯子",
      "replies":[{"url":"https://api.m.jd.com/other","body":"{\"skuHeadVO\":{\"skuTitle\":\"not this\"}}"},
                 {"url":"https://api.m.jd.com/?functionId=pc_detailpage_wareBusiness","body":"garbage"}],
      "gallery":["//img14.360buyimg.com/n5/s54x54_jfs/t1/x.jpg","//img14.360buyimg.com/n1/jfs/t1/x.jpg.avif","data:image/gif;base64,R0l"],
      "description":["//img30.360buyimg.com/imgzone/jfs/t1/d.jpg"],
      "colours":[{"text":"红","sku":"101","picture":"jfs/t1/r.jpg"},{"text":"","sku":"102"},{"text":"蓝","sku":""}]})x");
  ASSERT_TRUE(product);
  EXPECT_EQ(ToUtf8(product->title), "杯子");
  EXPECT_EQ(Utf8(product->gallery), std::vector<std::string>{"http://img14.360buyimg.com/sku/jfs/t1/x.jpg"});
  EXPECT_EQ(Utf8(product->descriptionPictures), std::vector<std::string>{"http://img30.360buyimg.com/imgzone/jfs/t1/d.jpg"});
  ASSERT_EQ(product->variants.size(), 1u);
  EXPECT_EQ(ToUtf8(product->variants[0].sku), "101");
  EXPECT_EQ(ToUtf8(product->variants[0].imagePath), "jfs/t1/r.jpg");
}

TEST(BrowserDocument, AProductTakenOffTheShelfSaysSo) {
  const auto product = ReadBrowserDocument(R"x({"replies":[{"url":"https://api.m.jd.com/api?functionId=pc_detailpage_wareBusiness",
      "body":"jsonp_1({\"pageConfigVO\":{\"isOver\":true},\"itemOverVO\":{\"itemOverTip\":\"该商品已下柜\"},\"skuHeadVO\":{\"skuTitle\":\"旧款\"}})"}]})x");
  ASSERT_TRUE(product);
  EXPECT_TRUE(product->offShelf);
  EXPECT_EQ(ToUtf8(product->offShelfTip), "该商品已下柜");
  EXPECT_EQ(ToUtf8(product->title), "旧款");
  EXPECT_TRUE(product->gallery.empty());
}

// Anything that is no document, or shows no product, or has members of the wrong kinds.
TEST(BrowserDocument, NoProductFromWhatIsNoDocument) {
  for (const char* text : {"", "null", "[]", "{}", "{\"title\":\"\"}", "not json", "{\"replies\":\"x\",\"gallery\":{}}",
                           "{\"replies\":[{\"url\":1,\"body\":[]},{\"url\":\"wareBusiness\",\"body\":{\"mainImageVO\":"
                           "{\"carouselArea\":{\"imageUrl\":1}},\"colorSizeVO\":{\"colorSizeList\":[1,{\"buttons\":7}]}}}]}",
                           "{\"title\":\"\\ud800\"}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadBrowserDocument(text));
  }
}

// A list page comes back as its rendered HTML, read against the address it ended at.
TEST(BrowserDocument, AListPageIsReadFromItsRenderedHtml) {
  const auto page = ReadBrowserListPage(
      R"x({"url":"https://search.jd.com/Search?keyword=x","html":"<li data-sku=\"7\"></li><a class=\"pn-next\" href=\"?keyword=x&amp;page=3\">"})x");
  ASSERT_TRUE(page);
  EXPECT_EQ(Utf8(page->products), std::vector<std::string>{"7"});
  EXPECT_EQ(ToUtf8(page->nextPage), "https://search.jd.com/Search?keyword=x&page=3");
  for (const char* text : {"", "[]", "{}", "{\"html\":1}"}) EXPECT_FALSE(ReadBrowserListPage(text)) << text;
}

TEST(BrowserDocument, WhichDataCallAnAddressNames) {
  EXPECT_EQ(DataCallOf(u"https://api.m.jd.com/?functionId=pc_detailpage_wareBusiness&x=1"), DataCall::WareBusiness);
  EXPECT_EQ(DataCallOf(u"https://api.m.jd.com/?functionId=pc_item_getWareGraphic"), DataCall::WareGraphic);
  EXPECT_EQ(DataCallOf(u"https://in.m.jd.com/product/graphext/100.html"), DataCall::Graphext);
  EXPECT_EQ(DataCallOf(u"https://api.m.jd.com/?functionId=pc_club_productPageComments"), DataCall::None);
}

}  // namespace
}  // namespace velkado
