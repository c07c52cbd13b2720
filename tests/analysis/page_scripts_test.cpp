// Reading product data out of page scripts without running them: the phone page's assignments,
// the desktop page's pageConfig, and the value scanner under both.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/page_config.h"
#include "analysis/phone_page.h"
#include "analysis/script_assignment.h"
#include "analysis/script_scan.h"
#include "support/file_bytes.h"
#include "text/code_page.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

std::u16string FixtureText(const std::string& name) { return FromUtf8(ReadFile(fs::path(VELKADO_FIXTURES_DIR) / name)); }

std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& text : texts) out.push_back(ToUtf8(text));
  return out;
}

TEST(PhonePage, TheReconstructedPageGivesItsNameAndGallery) {
  const PhoneProduct product = ReadPhoneProduct(FixtureText("jd-pages/jd-phone-2026-reconstructed.html"));
  EXPECT_EQ(ToUtf8(product.title), "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS6603/05 帆布款/PS6603 255mm /41");
  EXPECT_EQ(Utf8(product.gallery), (std::vector<std::string>{
                                       "jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
                                       "jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg",
                                       "jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg",
                                       "jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg",
                                       "jfs/t1/99318/17/29244/79150/6281fc6cE364fb0b2/bcb138af97ba62b5.jpg",
                                   }));
}

// Trailing commas, escaped quotes, "});" inside strings, \u escapes, and an earlier script that
// quotes the assignment in a string.
TEST(PhonePage, TrailingCommasEscapesAndQuotedDecoys) {
  const PhoneProduct product = ReadPhoneProduct(FixtureText("phone_trailing_commas.html"));
  EXPECT_EQ(ToUtf8(product.title), "华为 \"Mate\" 60 Pro+ {});} 手机");
  EXPECT_EQ(Utf8(product.gallery), (std::vector<std::string>{
                                       "jfs/t1/1001/2/3/4/aaaa/0001.jpg",
                                       "//img12.360buyimg.com/n5/jfs/t1/1002/2/3/4/bbbb/0002.jpg",
                                       "jfs/t1/1003/2/3/4/cccc/0003.jpg",
                                   }));
}

TEST(PhonePage, WhereTheNameComesFromAndWhatIsNoProduct) {
  struct Case {
    const char* label;
    std::u16string page;
    std::string title;
    std::size_t pictures;
  };
  const std::vector<Case> cases = {
      {"name only in _itemOnly", uR"(<script>window._itemOnly = ({"item":{"skuName":" 小米 14 ","image":["jfs/a.jpg"]}});</script>)",
       "小米 14", 1},
      {"empty _itemInfo name falls back",
       uR"(<script>window._itemInfo=({"product":{"skuName":""}});window._itemOnly=({"item":{"skuName":"B","image":["jfs/a.jpg",7,"","jfs/b.jpg"]}});</script>)",
       "B", 2},
      {"surrogate pair escape", uR"(<script>window._itemInfo = {"product":{"skuName":"\ud83d\ude00 \u4e2d"}};</script>)",
       "😀 中", 0},
      {"a comparison is no assignment", uR"(<script>if (window._itemOnly == ({"item":{"skuName":"A"}})) {}</script>)", "", 0},
      {"a longer name", uR"(<script>window._itemOnlyOld = ({"item":{"skuName":"A"}});</script>)", "", 0},
      {"value never closes", uR"(<script>window._itemOnly = ({"item":{"skuName":"A"})</script>)", "", 0},
      {"not JSON", uR"(<script>window._itemOnly = ({item:{skuName:'A'}});</script>)", "", 0},
      {"name of the wrong kind", uR"(<script>window._itemOnly = ({"item":{"skuName":["A"],"image":"jfs/a.jpg"}});</script>)",
       "", 0},
      {"no scripts at all", u"<html><body>京东</body></html>", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PhoneProduct product = ReadPhoneProduct(c.page);
    EXPECT_EQ(ToUtf8(product.title), c.title);
    EXPECT_EQ(product.gallery.size(), c.pictures);
  }
}

TEST(PhonePage, AddressOfTheDesktopAddress) {
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"http://item.jd.com/100012345678.html", u"http://item.m.jd.com/product/100012345678.html"},
      {u"https://item.jd.com/1.html", u"https://item.m.jd.com/product/1.html"},
      {u"http://item.jd.com/12a.html", u""},
      {u"http://item.jd.com/.html", u""},
      {u"http://item.jd.com/1.html?x=1", u""},
      {u"http://127.0.0.1:8080/item.jd.com/1.html", u""},
      {u"item.jd.com/1.html", u""},
  };
  for (const auto& [desktop, phone] : cases) EXPECT_EQ(ToUtf8(PhonePageAddress(desktop)), ToUtf8(phone)) << ToUtf8(desktop);
}

TEST(PageConfig, TheImageListOfTheSavedDesktopPages) {
  const std::vector<std::u16string> list2018 = PageConfigImageList(FixtureText("jd-pages/jd-2018-product.html"));
  ASSERT_EQ(list2018.size(), 8u);
  EXPECT_EQ(ToUtf8(list2018.front()), "jfs/t3637/275/652996370/280419/2a134044/58105e15N75fb0595.jpg");
  EXPECT_EQ(ToUtf8(list2018.back()), "jfs/t3766/68/687577971/180767/1d7762f3/58105e3bN2c1c857e.jpg");
  const std::vector<std::u16string> list2024 = PageConfigImageList(FixtureText("jd-pages/jd-2024-product.html"));
  ASSERT_EQ(list2024.size(), 5u);
  EXPECT_EQ(ToUtf8(list2024[3]), "jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg");
  // The other fields the later readers want stand as the script wrote them.
  EXPECT_EQ(ToUtf8(std::u16string(PageConfigProductField(FixtureText("jd-pages/jd-2018-product.html"), u"skuid"))),
            "3888216");
  EXPECT_TRUE(PageConfigProductField(FixtureText("jd-pages/jd-2024-product.html"), u"colorSize").starts_with(u"[{"));
  EXPECT_TRUE(PageConfigImageList(FixtureText("jd_home_shell.html")).empty());
}

TEST(PageConfig, OnlyProductsOwnImageListCounts) {
  struct Case {
    const char* label;
    std::u16string page;
    std::vector<std::string> list;
  };
  const std::vector<Case> cases = {
      {"strings, comments, functions and nested objects before it",
       uR"(var pageConfig = { compatible: true, // imageList: ["jfs/c.jpg"]
          product: { modules: ['a', 'b,}'], name: 'imageList: [\'x\']', f: function () { return {a: [1, 2]}; },
          "quoted": "}", /* imageList: ["jfs/d.jpg"] */ other: { imageList: ["jfs/nested.jpg"] },
          imageList: ["jfs/a.jpg", "jfs/b.jpg",], cat: [1,2] } };)",
       {"jfs/a.jpg", "jfs/b.jpg"}},
      {"last member, window.pageConfig", uR"(window.pageConfig={product:{imageList:["jfs/a.jpg"]}})", {"jfs/a.jpg"}},
      {"imageList outside product", uR"(var pageConfig = { imageList: ["jfs/a.jpg"], product: { skuid: 1 } };)", {}},
      {"another object's pageConfig", uR"(var oldpageConfig = { product: { imageList: ["jfs/a.jpg"] } };)", {}},
      {"single-quoted paths are no JSON", uR"(var pageConfig = { product: { imageList: ['jfs/a.jpg'] } };)", {}},
      {"cut off", uR"(var pageConfig = { product: { imageList: ["jfs/a.jpg")", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Utf8(PageConfigImageList(c.page)), c.list);
  }
}

TEST(ScriptScan, ValuesEndOutsideStringsAndWithinTheNestingLimit) {
  const std::u16string value = uR"({"a": "x});\"y", 'b': [1, {c: `}`}], /* } */ d: 2})";
  EXPECT_EQ(BracketedEnd(value + u";rest", 0), value.size());
  EXPECT_EQ(BracketedEnd(u"{\"a\": \"never closed}", 0), std::u16string_view::npos);
  EXPECT_EQ(BracketedEnd(u"x{}", 0), std::u16string_view::npos);
  EXPECT_EQ(BracketedEnd(u"({\"a\": [1})]", 0), std::u16string_view::npos);  // brackets of two kinds
  const std::u16string deep(kMaxScriptNesting, u'[');
  const std::u16string closed(kMaxScriptNesting, u']');
  EXPECT_EQ(BracketedEnd(deep + closed, 0), 2 * kMaxScriptNesting);
  EXPECT_EQ(BracketedEnd(u"[" + deep + closed + u"]", 0), std::u16string_view::npos);
  EXPECT_EQ(ValueEnd(u"f(1, 2), next", 0), 7u);
  EXPECT_EQ(ValueEnd(u"'a,b' }", 0), 6u);
  // Trailing commas go outside strings only.
  EXPECT_EQ(JsonTextOf(u"{\"a\": [1, 2, ], \"b\": \",}\", }"), "{\"a\": [1, 2], \"b\": \",}\"}");
}

}  // namespace
}  // namespace velkado
