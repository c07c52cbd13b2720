// What a product page says about its other picture sets, read without running anything: the
// colours it comes in (desktop colorSize, phone newColorSize), its description document and the
// pictures in it, and its main video's play address.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/buyer_pictures_list.h"
#include "analysis/colour_variants.h"
#include "analysis/description_document.h"
#include "analysis/main_video.h"
#include "support/file_bytes.h"
#include "text/code_page.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

// Reads the fixture's raw bytes and decodes them as UTF-8, because the page readers take UTF-16
// text. The directory comes from the macro VELKADO_FIXTURES_DIR, which must be defined when this
// file is compiled.
std::u16string FixtureText(const std::string& name) { return FromUtf8(ReadFile(fs::path(VELKADO_FIXTURES_DIR) / name)); }

// Turns results into UTF-8 so that they compare with plain string literals and a failure prints
// readable text. Order and duplicates are kept, so a comparison on the result still checks both.
std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
  std::vector<std::string> out;
  for (const std::u16string& text : texts) out.push_back(ToUtf8(text));
  return out;
}

// A desktop page that holds nothing but pageConfig.product with these members.
std::u16string DesktopPage(const std::string& members) {
  // The members are pasted unchanged after name, inside a JavaScript object literal and not JSON.
  // So they may have bare keys, single quotes and a trailing comma, as in "colorSize: {}," and the
  // cases use these freedoms on purpose.
  return FromUtf8("<script>var pageConfig = { compatible: true, product: { skuid: 1, name: 'x', " + members +
                  " } };</script>");
}

// The item text becomes the item member of window._itemOnly and the product text the product
// member of window._itemInfo. Cases about colours pass the first, while cases about the
// description's id or the video pass "{}" or the same text first and put their data in the second.
// Both arguments are pasted in as they are, so they must be complete objects.
std::u16string PhonePage(const std::string& item, const std::string& product = R"({"skuName":"x"})") {
  return FromUtf8("<script>window._itemOnly = ({\"item\":" + item + "});\nwindow._itemInfo = ({\"product\":" + product +
                  "});</script>");
}

// A UTF-8 copy of the four fields of ColourGroup that the tests look at, so that the expected
// groups can be written as plain literals.
struct Group {
  std::string sku, label;
  bool typed;
  std::string imagePath;
  // Compares all four members, which lets EXPECT_EQ compare whole vectors of groups, their order
  // included.
  bool operator==(const Group&) const = default;
};
// GoogleTest finds this operator by argument-dependent lookup, so it has to stay in the namespace
// of Group. Without it a failed comparison would print the raw bytes of the struct. The flag typed
// prints as 1 or 0.
std::ostream& operator<<(std::ostream& out, const Group& g) {
  return out << "{" << g.sku << ", " << g.label << ", " << g.typed << ", " << g.imagePath << "}";
}

// Runs the grouping on variants already read from a page. typed is the sku of the address the user
// entered; it decides which group is marked and which sku that group carries. The groups stay in
// the order GroupByColour returns, so the tables below check that order as well.
std::vector<Group> Groups(const std::vector<ProductVariant>& variants, const std::u16string& typed) {
  std::vector<Group> groups;
  for (const ColourGroup& g : GroupByColour(variants, typed)) {
    // Aggregate initialisation goes by position: the order here must follow the members of Group.
    // Swapping sku and label would still compile, as both are strings.
    groups.push_back({ToUtf8(g.sku), ToUtf8(g.label), g.typed, ToUtf8(g.imagePath)});
  }
  return groups;
}

TEST(ColourVariants, DesktopColorSizeInEveryFormGroupsByColour) {
  struct Case {
    const char* label;
    std::u16string page;
    std::u16string typed;
    // The number of variants read before grouping. Checking it apart from the groups tells a
    // reading error from a grouping error: the 2024 page must give 48 variants that then fold into
    // 4 groups.
    std::size_t variants;
    std::vector<Group> groups;
  };
  // In the 2015 form, 183566 and 183568 are both 黑色 and 183568 is typed. The black group keeps
  // first place, where 183566 put it, but carries sku 183568 and the typed mark; 183567 follows as
  // 白色. When the typed sku is in no variant, as with 9 against 7 and 8, no group is marked and
  // each keeps its own sku. Without a colour, the label joins the sale values in the order of the
  // first variant's keys: the second entry starts with skuId, yet gives 移动版 8GB. An empty, missing
  // or unreadable colorSize gives no variants and no groups.
  const std::vector<Case> cases = {
      // The typed sku is the second 金色 one: its group is the typed album, in the place of the first.
      {"2018 page", FixtureText("jd-pages/jd-2018-product.html"), u"3888216", 4,
       {{"3458011", "灰色", false, ""}, {"3888216", "金色", true, ""}, {"5305784", "白色", false, ""}}},
      {"2024 page, 48 sizes in 4 colours", FixtureText("jd-pages/jd-2024-product.html"), u"10048683391525", 48,
       {{"10072222301902", "帆布款/PS62213B", false, ""},
        {"10072222402714", "网布款/PS62215B", false, ""},
        {"10048683391525", "帆布款/PS6603", true, ""},
        {"10049176739894", "网布款/PS6605", false, ""}}},
      {"2015 form", DesktopPage(R"(colorSize: [{"SkuId":183566,"Color":"黑色"},{"SkuId":183567,"Color":"白色"},{"SkuId":183568,"Color":"黑色"}],)"),
       u"183568", 3, {{"183568", "黑色", true, ""}, {"183567", "白色", false, ""}}},
      {"skus as strings, key color", DesktopPage(R"(colorSize: [{"skuId":"7","color":"红"},{"skuId":"8","color":"蓝"}])"),
       u"9", 2, {{"7", "红", false, ""}, {"8", "蓝", false, ""}}},
      {"no colour: each variant alone, named by its sale values in order",
       DesktopPage(R"(colorSize: [{"版本":"全网通","skuId":1,"内存":"4GB"},{"skuId":2,"版本":"移动版","内存":"8GB"}])"), u"1",
       2, {{"1", "全网通 4GB", true, ""}, {"2", "移动版 8GB", false, ""}}},
      {"colorSize: {}", DesktopPage("colorSize: {},"), u"1", 0, {}},
      {"colorSize: []", DesktopPage("colorSize: [],"), u"1", 0, {}},
      {"no colorSize", DesktopPage("imageList: []"), u"1", 0, {}},
      {"not JSON", DesktopPage("colorSize: [{skuId: 1, 颜色: x}],"), u"1", 0, {}},
  };
  for (const Case& c : cases) {
    // Adds the row's label to any failure in this pass of the loop; the line number alone would
    // not tell which row failed.
    SCOPED_TRACE(c.label);
    const std::vector<ProductVariant> variants = DesktopVariants(c.page);
    // EXPECT and not ASSERT, so a wrong count still lets the groups be compared and the remaining
    // rows run.
    EXPECT_EQ(variants.size(), c.variants);
    EXPECT_EQ(Groups(variants, c.typed), c.groups);
  }
}

TEST(ColourVariants, PhoneNewColorSizeByNumberedOrNamedKeys) {
  // Each colour's own picture, as the reconstructed page names it.
  const std::string red = "jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg";
  const std::string mesh = "jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg";
  const std::string canvas = "jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg";
  const std::string mesh2 = "jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg";
  struct Case {
    const char* label;
    std::u16string page;
    std::u16string typed;
    std::vector<Group> groups;
  };
  // saleProp says which numbered key holds the colour: with "2" as 颜色, skus 1 and 2 fall together
  // as 红 although their sizes differ. Sku 2 is typed, so the group takes its sku and also its
  // missing picture: imagePath is empty and not the jfs/r.jpg of sku 1. When saleProp names no 颜色,
  // the variants stay apart and the label joins the values, so 11 becomes "S 标准" and 12 "M 标准".
  // Named keys such as 颜色 work without saleProp.
  const std::vector<Case> cases = {
      {"reconstructed page: \"1\" is 颜色 by saleProp", FixtureText("jd-pages/jd-phone-2026-reconstructed.html"),
       u"10048683391525",
       {{"10072222301902", "帆布款/PS62213B", false, red},
        {"10072222402714", "网布款/PS62215B", false, mesh},
        {"10048683391525", "帆布款/PS6603", true, canvas},
        {"10049176739894", "网布款/PS6605", false, mesh2}}},
      {"\"2\" is the colour",
       PhonePage(R"({"saleProp":{"1":"尺码","2":"颜色"},"newColorSize":[{"skuId":"1","1":"S","2":"红","imagePath":"jfs/r.jpg"},{"skuId":"2","1":"M","2":"红"},{"skuId":"3","1":"S","2":"绿","imagePath":"jfs/g.jpg"}]})"),
       u"2", {{"2", "红", true, ""}, {"3", "绿", false, "jfs/g.jpg"}}},
      {"named keys",
       PhonePage(R"({"newColorSize":[{"skuId":"5","颜色":"黑","尺码":"40"},{"skuId":"6","颜色":"黑","尺码":"41"},{"skuId":"7","颜色":"白","尺码":"40"}]})"),
       u"5", {{"5", "黑", true, ""}, {"7", "白", false, ""}}},
      {"sizes only: one album each, labelled by the sale values",
       PhonePage(R"({"saleProp":{"1":"尺码","2":"版本"},"newColorSize":[{"skuId":"11","1":"S","2":"标准"},{"skuId":"12","1":"M","2":"标准"}]})"),
       u"11", {{"11", "S 标准", true, ""}, {"12", "M 标准", false, ""}}},
      {"no newColorSize", PhonePage(R"({"skuName":"x"})"), u"1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The variants are not counted here; a page without newColorSize shows up as an empty list of
    // groups.
    EXPECT_EQ(Groups(PhoneVariants(c.page), c.typed), c.groups);
  }
}

// The sku is the number before .html on a desktop product address, and both item.jd.com and
// npcitem.jd.hk are accepted. An empty string means that no sku was found: x5 is not a number, and
// the phone address is refused even though its file name is the plain number 5.
TEST(ColourVariants, SkuOfProductAddress) {
  EXPECT_EQ(SkuOfProductAddress(u"https://item.jd.com/100012043978.html"), u"100012043978");
  EXPECT_EQ(SkuOfProductAddress(u"http://npcitem.jd.hk/5.html"), u"5");
  EXPECT_EQ(SkuOfProductAddress(u"https://item.jd.com/x5.html"), u"");
  EXPECT_EQ(SkuOfProductAddress(u"https://item.m.jd.com/product/5.html"), u"");
}

TEST(DescriptionDocument, AddressFromTheDesktopOrThePhonePage) {
  struct Case {
    const char* label;
    std::u16string page;
    // Tells DescriptionAddress which kind of page it is given, and so whether to look for the
    // desktop's desc member or the phone page's ids.
    GallerySource source;
    std::u16string scheme;
    std::string address;
  };
  const std::vector<Case> cases = {
      {"2018 page: cd.jd.com", FixtureText("jd-pages/jd-2018-product.html"), GallerySource::DesktopStrip, u"http",
       "http://cd.jd.com/description/channel?skuId=3888216&mainSkuId=3888216&cdn=2"},
      {"2024 page: api.m.jd.com, https", FixtureText("jd-pages/jd-2024-product.html"), GallerySource::DesktopImageList,
       u"https",
       "https://api.m.jd.com/description/channel?appid=item-v3&functionId=pc_description_channel&skuId=10048683391525&"
       "mainSkuId=10022353305032&charset=utf-8&cdn=2"},
      {"d.3.cn, double quotes", DesktopPage(R"(desc: "//d.3.cn/desc/183566",)"), GallerySource::DesktopStrip, u"http",
       "http://d.3.cn/desc/183566"},
      {"a full address stays", DesktopPage("desc: 'https://d.3.cn/desc/7'"), GallerySource::DesktopStrip, u"http",
       "https://d.3.cn/desc/7"},
      {"no desc", DesktopPage("imageList: []"), GallerySource::DesktopStrip, u"http", ""},
      {"phone page: popPid", FixtureText("jd-pages/jd-phone-2026-reconstructed.html"), GallerySource::PhonePage, u"https",
       "https://d.3.cn/desc/10022353305032"},
      {"phone page: realSpuId without popPid", PhonePage("{}", R"({"skuName":"x","realSpuId":"42"})"),
       GallerySource::PhonePage, u"http", "http://d.3.cn/desc/42"},
      {"phone page: neither", PhonePage("{}", R"({"skuName":"x"})"), GallerySource::PhonePage, u"http", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToUtf8(DescriptionAddress(c.page, c.source, c.scheme)), c.address);
  }
}

TEST(DescriptionDocument, TheRealShowdescReplyGivesItsFourteenPictures) {
  const std::optional<std::u16string> content = DescriptionContent(FixtureText("jd-pages/jd-2016-desc-showdesc.json"));
  // Stops the test here when the reply could not be read, since the next line dereferences the
  // optional.
  ASSERT_TRUE(content);
  const std::vector<std::string> pictures = Utf8(DescriptionPictures(*content, u"https"));
  // The count must be an ASSERT: front(), back() and index 2 would be undefined behaviour on a
  // list that came out too short.
  ASSERT_EQ(pictures.size(), 14u);
  EXPECT_EQ(pictures.front(), "https://img11.360buyimg.com/cms/jfs/t1669/195/957514410/51008/9cd83d48/55e022e3N7306ff6f.jpg");
  // First, third and last together pin the order without listing all fourteen. They lie on
  // different hosts and paths, so they also show that the host is kept as the document has it.
  EXPECT_EQ(pictures[2], "https://img10.360buyimg.com/imgzone/jfs/t1300/225/928240908/96649/a079db21/55e4095dN363c163b.jpg");
  EXPECT_EQ(pictures.back(), "https://img10.360buyimg.com/imgzone/jfs/t1762/348/1254085044/75432/6a54ea8a/55e4095fN83f347f6.jpg");
}

// A reply may be a bare JSON object or the same object inside a showdesc call, with spaces around
// it. Anything else must give an empty optional, not an empty string: no text, HTML, a missing
// content, a content that is a number, a call cut off before its closing brackets, or another
// call.
TEST(DescriptionDocument, RepliesThatAreNoDescription) {
  EXPECT_EQ(DescriptionContent(u"{\"date\":1,\"content\":\"<p>x</p>\"}"), std::u16string(u"<p>x</p>"));
  EXPECT_EQ(DescriptionContent(u"  showdesc( {\"content\":\"a\"} );"), std::u16string(u"a"));
  for (const std::u16string& reply : {std::u16string(u""), std::u16string(u"<html>404</html>"), std::u16string(u"{\"date\":1}"),
                                     std::u16string(u"{\"content\":5}"), std::u16string(u"showdesc({\"content\":\"a\""),
                                     std::u16string(u"alert(1)")}) {
    // The reply is printed with the failure because this loop has no SCOPED_TRACE to name the
    // case.
    EXPECT_FALSE(DescriptionContent(reply)) << ToUtf8(reply);
  }
}

TEST(DescriptionDocument, PicturesInDocumentOrderEachOnce) {
  // A cd.jd.com reply of today: a style block with background pictures, lazy pictures, JD's icons.
  const std::u16string reply = FromUtf8(
      R"({"date":1700000000000,"content":"<style>.ssd-module-wrap .M1{width:750px;height:500px;background-image:url(//img30.360buyimg.com/sku/jfs/t1/a1.jpg);}\n.M2{background:url('https://img30.360buyimg.com/sku/jfs/t1/a2.png') no-repeat}</style>)"
      R"(<div class=\"ssd-module-wrap\"><div class=\"M1\"></div><div class=\"M2\"></div>)"
      R"(<img src=\"//img20.360buyimg.com/imagetools/jfs/t1/icon.png\" data-lazyload=\"//img10.360buyimg.com/imgzone/jfs/t1/b1.jpg\">)"
      R"(<IMG SRC='//img10.360buyimg.com/imgzone/jfs/t1/b2.jpg' alt=x>)"
      R"(<img src=\"data:image/gif;base64,R0lGOD\" data-lazyload=\"//img10.360buyimg.com/imgzone/jfs/t1/b3.jpg?a=1&amp;b=2\">)"
      R"(<p style=\"background: URL( &quot;//img10.360buyimg.com/imgzone/jfs/t1/c1.jpg&quot; )\">text</p>)"
      R"(<img src=\"javascript:void(0)\"><img src=\"/relative/d.jpg\"><img data-lazyload=\"//img30.360buyimg.com/sku/jfs/t1/a1.jpg\">)"
      R"(<a href=\"//img10.360buyimg.com/not-a-picture.jpg\">x</a><img src=\"http://img10.360buyimg.com/imgzone/jfs/t1/e1.gif\">)"
      // Only an img's src is a picture: a frame's or a script's is not, though it ends in .jpg.
      R"(<iframe src=\"//img10.360buyimg.com/imgzone/jfs/t1/frame.jpg\"></iframe>)"
      R"(<script src=\"//img10.360buyimg.com/imgzone/jfs/t1/script.jpg\"></script></div>"})");
  // Unpacking the JSON comes first: it turns each \" of the reply into a plain quote, so the
  // picture search sees ordinary HTML.
  const std::optional<std::u16string> content = DescriptionContent(reply);
  ASSERT_TRUE(content);
  // The style block comes first in the document, so a1 and a2 lead. From the first img, b1 is
  // taken out of data-lazyload and the icon in src is left out. The upper-case IMG and URL count
  // too, and entities are decoded: &amp; in b3 becomes & and the &quot; around c1 disappears. The
  // javascript: and /relative/ sources are dropped, as is the link's href. The second a1 adds
  // nothing because it is already listed. Addresses starting with // get http, while a2 keeps its
  // https.
  EXPECT_EQ(Utf8(DescriptionPictures(*content, u"http")), (std::vector<std::string>{
                                                               "http://img30.360buyimg.com/sku/jfs/t1/a1.jpg",
                                                               "https://img30.360buyimg.com/sku/jfs/t1/a2.png",
                                                               "http://img10.360buyimg.com/imgzone/jfs/t1/b1.jpg",
                                                               "http://img10.360buyimg.com/imgzone/jfs/t1/b2.jpg",
                                                               "http://img10.360buyimg.com/imgzone/jfs/t1/b3.jpg?a=1&b=2",
                                                               "http://img10.360buyimg.com/imgzone/jfs/t1/c1.jpg",
                                                               "http://img10.360buyimg.com/imgzone/jfs/t1/e1.gif",
                                                           }));
  // An img tag without any attributes must be passed over quietly and yield an empty list.
  EXPECT_TRUE(DescriptionPictures(u"<p>no pictures</p><img>", u"http").empty());
}

// The description's second route: the phone description page, reconstructed from a description
// of it. Its modules' backgrounds (in an @media block and a style attribute too) and its img
// tags are pictures; the page's own backgrounds and JD's icons are not.
TEST(DescriptionDocument, ThePhoneDescriptionPageGivesItsModulesPictures) {
  // The sku becomes the file name of the address, so an empty one or one with path characters,
  // such as 1/../2, gives an empty address and not a different path.
  EXPECT_EQ(ToUtf8(GraphextAddress(u"100012043978", u"https")), "https://in.m.jd.com/product/graphext/100012043978.html");
  EXPECT_EQ(GraphextAddress(u"", u"https"), u"");
  EXPECT_EQ(GraphextAddress(u"1/../2", u"https"), u"");
  const std::string base = "https://img30.360buyimg.com/sku/jfs/t1/160012/11/3001/";
  // The whole list is compared, so the test fails on a missing picture, on a wrong order and on an
  // extra one such as a page background or an icon.
  EXPECT_EQ(Utf8(GraphextPictures(FixtureText("jd-pages/jd-graphext-reconstructed.html"), u"https")),
            (std::vector<std::string>{base + "gx1.jpg", base + "gx2.jpg", base + "gx3.jpg", base + "gx4.jpg", base + "gx5.jpg"}));
  // The .header rule has a well-formed picture address, but it belongs to the page and not to a
  // module, so nothing is returned.
  EXPECT_TRUE(GraphextPictures(u"<html><style>.header{background:url(//a/b.png)}</style><p>无图</p></html>", u"https").empty());
}

TEST(MainVideo, TheIdInEveryFormAPageCarries) {
  struct Case {
    const char* label;
    std::u16string page;
    GallerySource source;
    std::string id;
  };
  // The direct mainVideoId is looked at first; '' and 0 count as no id. An empty one must not end
  // the search: with mainVideoId '' and imageAndVideoJson holding 1204871, the answer is 1204871.
  // That second member may be an object, a quoted JSON text or a text with escaped quotes, and its
  // id may be a string or a number. An id that is not a number, such as abc, counts as none. On
  // the phone page the id is read from product, again as text or number.
  const std::vector<Case> cases = {
      {"direct, quoted", DesktopPage("mainVideoId: '1234567',"), GallerySource::DesktopStrip, "1234567"},
      {"direct, double quotes", DesktopPage("mainVideoId: \"99\""), GallerySource::DesktopImageList, "99"},
      {"direct 0: none", DesktopPage("mainVideoId: 0,"), GallerySource::DesktopStrip, ""},
      {"direct empty: none", DesktopPage("mainVideoId: '',"), GallerySource::DesktopStrip, ""},
      // Pages of 2017 to 2019.
      {"imageAndVideoJson object", DesktopPage(R"(imageAndVideoJson: {"mainVideoId":"1204867"},)"),
       GallerySource::DesktopStrip, "1204867"},
      {"imageAndVideoJson object, number, other members",
       DesktopPage(R"(imageAndVideoJson: {"infoVideoId":5,"mainVideoId":1204868})"), GallerySource::DesktopStrip, "1204868"},
      {"imageAndVideoJson as text", DesktopPage(R"(imageAndVideoJson: '{"mainVideoId":"1204869"}',)"),
       GallerySource::DesktopImageList, "1204869"},
      {"imageAndVideoJson as escaped text", DesktopPage(R"(imageAndVideoJson: "{\"mainVideoId\":\"1204870\"}",)"),
       GallerySource::DesktopStrip, "1204870"},
      {"an empty direct id leaves imageAndVideoJson",
       DesktopPage(R"(mainVideoId: '', imageAndVideoJson: {"mainVideoId":"1204871"},)"), GallerySource::DesktopStrip,
       "1204871"},
      {"imageAndVideoJson: {}", DesktopPage("imageAndVideoJson: {},"), GallerySource::DesktopStrip, ""},
      {"imageAndVideoJson no JSON", DesktopPage("imageAndVideoJson: 'x{',"), GallerySource::DesktopStrip, ""},
      {"imageAndVideoJson id not a number", DesktopPage(R"(imageAndVideoJson: {"mainVideoId":"abc"},)"),
       GallerySource::DesktopStrip, ""},
      {"real 2018 page: {}", FixtureText("jd-pages/jd-2018-product.html"), GallerySource::DesktopStrip, ""},
      {"real 2024 page: {}", FixtureText("jd-pages/jd-2024-product.html"), GallerySource::DesktopStrip, ""},
      {"phone page, text", PhonePage(R"({"skuName":"x","mainVideoId":"5150"})"), GallerySource::PhonePage, "5150"},
      {"phone page, number", PhonePage(R"({"skuName":"x","mainVideoId":5151})"), GallerySource::PhonePage, "5151"},
      {"phone page without", FixtureText("jd-pages/jd-phone-2026-reconstructed.html"), GallerySource::PhonePage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToUtf8(MainVideoId(c.page, c.source)), c.id);
  }
}

TEST(MainVideo, PlayAddressRequestAndReply) {
  // The address is compared as a whole, so parameter order and spelling are part of the check. The
  // body is percent-encoded JSON in which the id is the quoted vid member, %221234567%22. The
  // jsonp parameter names videoUrlCB, the callback that wraps most of the replies below.
  EXPECT_EQ(ToUtf8(PlayAddressRequest(u"1234567", u"https")),
            "https://api.m.jd.com/ware/image/getPlayUrl?appid=m_core&functionId=image_getPalyUrl&jsonp=videoUrlCB&body="
            "%7B%22externalLoginType%22%3A1%2C%22type%22%3A%221%22%2C%22vid%22%3A%221234567%22%2C%22sceneval%22%3A%222%22%7D"
            "&appCode=ms0ca95114");
  struct Case {
    const char* label;
    std::string reply;
    std::string address;
  };
  // The choice goes by sharpness and not by position: yuanhua wins although it is last of three,
  // then high wins over an earlier low. With only low and mid, the first entry is taken. An entry
  // needs no sharpness at all, as the plain JSON row shows. The // address of the second row gets
  // the scheme http passed in below. An empty address, one with ftp, a reply without data and an
  // HTML page all give an empty result.
  const std::vector<Case> cases = {
      {"yuanhua first of all",
       R"(videoUrlCB({"code":"0","result":{"data":[{"sharpness":"low","main_url":"https://v/low.mp4"},{"sharpness":"high","main_url":"https://v/high.mp4"},{"sharpness":"yuanhua","main_url":"https://v/yuan.mp4"}]}});)",
       "https://v/yuan.mp4"},
      {"else high", R"(videoUrlCB({"result":{"data":[{"sharpness":"low","main_url":"https://v/low.mp4"},{"sharpness":"high","main_url":"//v/high.mp4"}]}}))",
       "http://v/high.mp4"},
      {"else the first", R"(videoUrlCB({"result":{"data":[{"sharpness":"low","main_url":"https://v/low.mp4"},{"sharpness":"mid","main_url":"https://v/mid.mp4"}]}}))",
       "https://v/low.mp4"},
      {"plain JSON", R"({"result":{"data":[{"main_url":"https://v/a.mp4"}]}})", "https://v/a.mp4"},
      {"no data", R"(videoUrlCB({"code":"3","echo":"error"}))", ""},
      {"empty addresses", R"(videoUrlCB({"result":{"data":[{"sharpness":"high","main_url":""}]}}))", ""},
      {"not http", R"(videoUrlCB({"result":{"data":[{"sharpness":"high","main_url":"ftp://v/a.mp4"}]}}))", ""},
      {"not JSON", "<html>blocked</html>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToUtf8(PlayAddressOfReply(FromUtf8(c.reply), u"http")), c.address);
  }
}

// The older play-address interface, asked when the newer one gives nothing: its reply is
// reconstructed from a description of it ({"playUrl":…}), as no saved one was at hand.
TEST(MainVideo, OlderPlayAddressRequestAndReply) {
  // Here the id is an ordinary query parameter, with no callback parameter and no encoded body.
  EXPECT_EQ(ToUtf8(OlderPlayAddressRequest(u"1204867", u"https")),
            "https://cd.jd.com/tencent/video_v3?vid=1204867&type=1&from=1&appid=24");
  struct Case {
    const char* label;
    std::string reply;
    std::string address;
  };
  // playUrl sits at the top level of the object, so there is no list and no choice by sharpness.
  // The reply is read bare or inside a callback, here cb. The fixture is loaded with ReadFile and
  // not FixtureText, because the reply is held as UTF-8 and converted once for all rows in the
  // loop. A playUrl that is empty, not a string or not http gives an empty address.
  const std::vector<Case> cases = {
      {"reconstructed reply", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages/jd-video-v3-reconstructed.json"),
       "https://jvod.300hu.com/vod/product/8d1e2a3b-1204867/4a2c.mp4"},
      {"in a callback, protocol-relative", R"(cb({"playUrl":"//jvod.300hu.com/vod/a.mp4"}))", "http://jvod.300hu.com/vod/a.mp4"},
      {"empty object: no video", "{}", ""},
      {"empty address", R"({"playUrl":""})", ""},
      {"not a string", R"({"playUrl":5})", ""},
      {"not http", R"({"playUrl":"ftp://jvod.300hu.com/a.mp4"})", ""},
      {"not JSON", "<html>blocked</html>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToUtf8(OlderPlayAddressOfReply(FromUtf8(c.reply), u"http")), c.address);
  }
}

// The buyers' pictures, a page of JD's list at a time; replies reconstructed from a description.
TEST(BuyerPictures, RequestAndPagesOfTheList) {
  // The page number goes into the address unchanged, with a fixed size of 10 pictures a page.
  EXPECT_EQ(ToUtf8(BuyerPicturesRequest(u"100012043978", 2, u"https")),
            "https://club.jd.com/discussion/getProductPageImageCommentList.action?productId=100012043978&page=2&pageSize=10");
  // A sku that is empty or carries more than a number gives no address. Otherwise the text after
  // 12 in the next check would become a second page parameter.
  EXPECT_EQ(BuyerPicturesRequest(u"", 1, u"https"), u"");
  EXPECT_EQ(BuyerPicturesRequest(u"12&page=9", 1, u"https"), u"");
  struct Case {
    const char* label;
    std::string reply;
    // An empty optional and an empty list are different answers: the first says the reply held no
    // picture list, the second that the list was read and has nothing on this page. Code that asks
    // page after page needs the two kept apart.
    std::optional<std::vector<std::string>> pictures;  // none: no list
  };
  const std::string base = "http://img30.360buyimg.com/shaidan/s616x405_jfs/t1/";
  // Entries without an imageUrl, with an empty one or with a javascript: one are skipped without
  // spoiling the rest, so four entries give one picture. An imgComments object without imgList
  // counts as an empty page, whereas an imgList of the wrong type, a missing imgComments, HTML or
  // an empty reply gives no list.
  const std::vector<Case> cases = {
      {"reconstructed page", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages/jd-comment-pictures-reconstructed.json"),
       std::vector<std::string>{base + "200001/3/1001/88001/buyer-a1.jpg", base + "200002/3/1002/88002/buyer-a2.jpg",
                                base + "200003/3/1003/88003/buyer-b1.jpg"}},
      {"in a callback, entries without a picture skipped",
       R"(cb({"imgComments":{"imgList":[{"imageUrl":"https://img30.360buyimg.com/shaidan/jfs/x.jpg"},{"imageId":1},{"imageUrl":""},{"imageUrl":"javascript:x"}]}}))",
       std::vector<std::string>{"https://img30.360buyimg.com/shaidan/jfs/x.jpg"}},
      {"past the last page: empty list", R"({"imgComments":{"imgCommentCount":27,"imgList":[]}})", std::vector<std::string>{}},
      {"past the last page: no list", R"({"imgComments":{"imgCommentCount":27}})", std::vector<std::string>{}},
      {"no imgComments", R"({"comments":[]})", std::nullopt},
      {"imgList not a list", R"({"imgComments":{"imgList":"x"}})", std::nullopt},
      {"a page, not JSON", "<html>请登录</html>", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto pictures = BuyerPicturesOfReply(FromUtf8(c.reply), u"http");
    // Checks that both sides agree on having a list before either is dereferenced. Unlike the
    // EXPECT lines in the other loops, a failure here ends the test, and the later rows do not
    // run.
    ASSERT_EQ(pictures.has_value(), c.pictures.has_value());
    // When neither side has a list, the row has already passed and there is nothing left to
    // compare.
    if (pictures) {
      EXPECT_EQ(Utf8(*pictures), *c.pictures);
    }
  }
}

}  // namespace
}  // namespace velkado
