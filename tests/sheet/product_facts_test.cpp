// The product's row from what its page already says: the real desktop pages of 2018 and 2024 and
// the phone page, with no request of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "analysis/page_facts.h"
#include "support/file_bytes.h"
#include "text/code_page.h"

namespace velkado {
namespace {

KeptPage Page(const std::string& fixture, GallerySource source) {
  return {FromUtf8(test::ReadFile(std::filesystem::path(VELKADO_FIXTURES_DIR) / "jd-pages" / fixture)), u"", source};
}

bool Has(const std::vector<std::u16string>& lines, const std::u16string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ProductFacts, RealPagesGiveShopBrandVariantsAndAttributeLines) {
  struct Case {
    const char* fixture;
    GallerySource source;
    std::u16string title, shop, brand, price, variants;
    std::vector<std::u16string> someAttributes;
  };
  const std::vector<Case> cases = {
      {"jd-2018-product.html", GallerySource::DesktopStrip, u"【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待",
       u"华为京东自营官方旗舰店", u"华为（HUAWEI）", u"", u"全网通、移动定制版；灰色、金色、白色",
       {u"品牌：华为（HUAWEI）", u"商品名称：华为畅享6", u"商品编号：3888216", u"机身颜色：金色系"}},
      {"jd-2024-product.html", GallerySource::DesktopStrip,
       u"多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS6603/05 帆布款/PS6603 255mm /41", u"多威官方旗舰店",
       u"多威（Do-win）", u"", u"",
       {u"店铺：多威官方旗舰店", u"货号：6603", u"适用性别：通用", u"鞋底材质：橡胶"}},
      {"jd-phone-2026-reconstructed.html", GallerySource::PhonePage,
       u"多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS6603/05 帆布款/PS6603 255mm /41", u"", u"多威（Do-win）",
       u"239.00", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const ProductFacts facts = ReadProductFacts(Page(c.fixture, c.source));
    EXPECT_EQ(facts.title, c.title);
    EXPECT_EQ(facts.shop, c.shop);
    EXPECT_EQ(facts.brand, c.brand);
    EXPECT_EQ(facts.price, c.price);
    if (!c.variants.empty()) {
      EXPECT_EQ(facts.variants, c.variants);
    }
    for (const std::u16string& line : c.someAttributes) EXPECT_TRUE(Has(facts.attributes, line)) << ToUtf8(line);
    // Each line once, none empty, no markup left.
    for (const std::u16string& line : facts.attributes) {
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.find(u'<'), std::u16string::npos) << ToUtf8(line);
      EXPECT_EQ(std::count(facts.attributes.begin(), facts.attributes.end(), line), 1);
    }
  }
  // The 2024 page's 48 variants come in 4 colours and 12 sizes, each named once.
  const ProductFacts shoes = ReadProductFacts(Page("jd-2024-product.html", GallerySource::DesktopStrip));
  EXPECT_EQ(std::count(shoes.variants.begin(), shoes.variants.end(), u'；'), 1) << ToUtf8(shoes.variants);
  EXPECT_NE(shoes.variants.find(u"帆布款/PS6603"), std::u16string::npos) << ToUtf8(shoes.variants);
  EXPECT_NE(shoes.variants.find(u"255mm /41"), std::u16string::npos) << ToUtf8(shoes.variants);
}

TEST(ProductFacts, APriceIsTakenOnlyWhenThePageShowsOneAndMarkupIsText) {
  const std::u16string page =
      u"<div class=\"sku-name\">测试 &amp; 商品</div><span class=\"price J-p-7\">199.00</span>"
      u"<ul class=\"parameter2 p-parameter-list\"><li title='x'>颜色： <b>红</b>&lt;深&gt;</li><li></li>"
      u"<li>店铺： <a href='//s.jd.com'>小店</a></li></ul>";
  const ProductFacts facts = ReadProductFacts({page, u"", GallerySource::DesktopStrip});
  EXPECT_EQ(facts.price, u"199.00");
  EXPECT_EQ(facts.shop, u"小店");
  EXPECT_EQ(facts.attributes, (std::vector<std::u16string>{u"颜色：红<深>", u"店铺：小店"}));
  // Scripts fill the span in later: an empty one is no price.
  const std::u16string empty = u"<span class=\"price J-p-7\"></span><span>￥699</span>";
  EXPECT_EQ(ReadProductFacts({empty, u"", GallerySource::DesktopStrip}).price, u"");
}

}  // namespace
}  // namespace velkado
