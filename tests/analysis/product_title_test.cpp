// Where the name stands on each form of the product page, on decoded page texts.
#include "analysis/product_title.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/code_page.h"

namespace velkado {
namespace {

struct TitleCase {
  const char* label;
  std::u16string page;
  std::u16string title;
};
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.label; }

class ProductTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ProductTitleTest, NamesTheProduct) {
  EXPECT_EQ(ToUtf8(ProductTitle(GetParam().page)), ToUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(
    PageForms, ProductTitleTest,
    ::testing::Values(
        // The 2014 heading is taken as it stands, and wins wherever it is found.
        TitleCase{
            "HeadingInTheBoxWinsOverTheSkuName",
            u"<h1>京东</h1><div id=\"product-intro\"><h1> 旧 名称 </h1></div><div class=\"sku-name\">新名称</div>",
            u" 旧 名称 "},
        TitleCase{"HeadingWithoutTheBox", u"<div class=\"sku-name\">新名称</div><h1>页面标题</h1>", u"页面标题"},
        TitleCase{"UnclosedHeadingFallsToTheSkuName",
                  u"<title>x【图片】-京东</title><div class=\"sku-name\">新名称</div><h1>没有结尾", u"新名称"},
        // Since 2017: the badge of the logistics service, line breaks and indentation go.
        TitleCase{
            "SkuNameWithBadgeAndBlanks",
            u"<div class=\"itemInfo-wrap\">\r\n  <div class=\"sku-name\">\r\n    <img src=\"//img30.360buyimg.com/"
            u"jdwl.png\" alt=\"京东物流\"/>\r\n    华为 畅享6\t 金色   双卡双待    \r\n  </div>",
            u"华为 畅享6 金色 双卡双待"},
        TitleCase{"TagsInsideTheSkuNameGoTheirTextStays",
                  u"<div class=\"sku-name\"><span class=\"hot\">热卖</span>小米 <b>K70</b> 至尊版</div>",
                  u"热卖小米 K70 至尊版"},
        // The page's entities are decoded before this: a "<" that starts no tag is text.
        TitleCase{"LessThanSignIsText", u"<div class=\"sku-name\">尺寸 < 5cm <!-- x -->贴纸</div>", u"尺寸 < 5cm 贴纸"},
        TitleCase{"SkuNameWithOnlyABadgeFallsToThePageTitle",
                  u"<title>名称【图片 价格 品牌 报价】-京东</title><div class=\"sku-name\"><img src=\"a.png\"> </div>",
                  u"名称"},
        // The page title, with the shop's suffix in its forms over the years.
        TitleCase{"PageTitle2024", u"<title>多威跑步鞋 255mm /41【图片 价格 品牌 报价】-京东</title>",
                  u"多威跑步鞋 255mm /41"},
        TitleCase{"PageTitle2018", u"<title>【华为畅享6】【新年货】华为 畅享6 金色【行情 报价 价格 评测】-京东</title>",
                  u"【华为畅享6】【新年货】华为 畅享6 金色"},
        TitleCase{"PageTitleWithUnderscore", u"<title>名称【图片 价格 品牌 报价】_京东</title>", u"名称"},
        TitleCase{"PageTitleWithBar", u"<title>名称【图片 价格 品牌 报价】|京东</title>", u"名称"},
        TitleCase{"PageTitleOfTheShopsOldName", u"<title>\n  海尔 冰箱\n 【报价 价格 评测】 - 京东商城\n</title>",
                  u"海尔 冰箱"},
        // Every page of the shop has a title; only a product's form names a product.
        TitleCase{"HomePageTitle", u"<title>京东(JD.COM)-正品低价、品质保障、配送及时、轻松购物！</title>", u""},
        TitleCase{"TitleWithoutTheSearchWords", u"<title>飞利浦电动牙刷-京东</title>", u""},
        TitleCase{"TitleThatIsOnlyTheSuffix", u"<title>【图片 价格 品牌 报价】-京东</title>", u""},
        TitleCase{"NothingAtAll", u"<html><body><p>该商品已下柜</p></body></html>", u""}),
    [](const ::testing::TestParamInfo<TitleCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace velkado
