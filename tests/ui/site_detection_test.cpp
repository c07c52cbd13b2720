#include "ui/site_detection.h"

#include <gtest/gtest.h>

namespace velkado {
namespace {

TEST(SiteDetection, AddressesSelectTheirSiteInIndexOrder) {
  struct Case {
    std::u16string text;
    int current;
    int site;
    int albumKind;
  };
  // The whole text is searched, not just the host: the Taobao address matches 11 by its host and 1
  // by the "baidu.com" in its query, and 1 is expected. The JD address comes twice to show that
  // the result follows the selection: 16 stays 16, and 0 stays 0 and still gets a kind.
  const Case cases[] = {
      // JD is never detected: its address keeps whatever is selected.
      {u"http://item.jd.com/100012043978.html", 16, 16, -1},
      {u"http://item.jd.com/100012043978.html", 0, 0, kAlbumKindQzone},
      {u"http://user.qzone.qq.com/123456", 16, 0, kAlbumKindQzone},
      {u"http://t.qq.com/someone", 16, 0, kAlbumKindWeibo},
      {u"http://qun.qq.com/air/#123", 16, 0, kAlbumKindGroup},
      // "list.qq.com" ends in "t.qq.com" but is no Tencent Weibo address.
      {u"http://list.qq.com/x", 16, 0, kAlbumKindQzone},
      {u"http://xiangce.baidu.com/a", 16, 1, -1},
      {u"http://photo.163.com/a", 16, 2, -1},
      {u"http://www.renren.com/a", 16, 3, -1},
      {u"http://weibo.com/u/1", 16, 4, -1},
      {u"http://m.weibo.cn/u/1", 16, 4, -1},
      {u"http://www.56.com/a", 16, 5, -1},
      {u"http://photo.poco.cn/a", 16, 6, -1},
      {u"http://x.yupoo.com/photos/a", 16, 7, -1},
      {u"http://www.51.com/a", 16, 8, -1},
      {u"http://pic.zol.com.cn/a", 16, 9, -1},
      {u"http://www.pchome.net/a", 16, 10, -1},
      {u"http://item.taobao.com/item.htm?id=1", 16, 11, -1},
      {u"http://detail.tmall.com/item.htm?id=1", 16, 11, -1},
      {u"http://detail.1688.com/offer/1.html", 16, 11, -1},
      {u"http://www.moko.cc/a", 16, 12, -1},
      {u"http://www.babytree.com/a", 16, 13, -1},
      {u"http://www.pconline.com.cn/a", 16, 14, -1},
      {u"http://bbs.hupu.com/a", 16, 15, -1},
      // The lower index wins when an address names two sites.
      {u"http://www.taobao.com/?from=baidu.com", 16, 1, -1},
      // A domain at the very first character does not count.
      {u"baidu.com/?u=http://x", 16, 16, -1},
      {u"http://x", 5, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    const std::optional<SiteDetection> detection = DetectSite(c.text, c.current);
    // Stops the test before the lines below read an empty optional.
    ASSERT_TRUE(detection.has_value());
    EXPECT_EQ(detection->siteEntry, c.site);
    EXPECT_EQ(detection->albumKind, c.albumKind);
  }
}

TEST(SiteDetection, OnlyPlainWebAddressesAreLookedAt) {
  for (const std::u16string text : {u"https://photo.163.com/a", u"photo.163.com", u"", u"ftp://baidu.com/"}) {
    EXPECT_FALSE(DetectSite(text, 16).has_value());
  }
  EXPECT_EQ(DetectSite(u"see http://photo.163.com/a", 16)->siteEntry, 2);
}

}  // namespace
}  // namespace velkado
