#include "ui/site_detection.h"

#include <initializer_list>

namespace velkado {
namespace {

struct SiteParts {
  int siteEntry;
  std::initializer_list<const char16_t*> parts;
};

// In index order; the first match wins, so no part may also be found in an earlier site's addresses.
const SiteParts kSites[] = {
    {0, {u"qq.com"}},  // QQ Zone, QQ groups and Tencent Weibo
    {1, {u"baidu.com"}},
    {2, {u"163.com"}},
    {3, {u"renren.com"}},
    {4, {u"weibo.com", u"weibo.cn"}},
    {5, {u"56.com"}},
    {6, {u"poco.cn"}},
    {7, {u"yupoo.com"}},
    {8, {u"51.com"}},
    {9, {u"zol.com.cn"}},
    {10, {u"pchome.net"}},
    {11, {u"taobao.com", u"tmall.com", u"1688.com"}},
    {12, {u"moko.cc"}},
    {13, {u"babytree.com"}},
    {14, {u"pconline.com.cn"}},
    {15, {u"hupu.com"}},
};

constexpr char16_t kPlainWebScheme[] = u"http://";
constexpr char16_t kTencentWeiboPart[] = u"//t.qq.com";
constexpr char16_t kQqGroupPart[] = u"qun.qq.com";

// A part counts only after the first character: a text that merely begins with a domain is no address of it.
bool HoldsAfterFirst(const std::u16string& text, const char16_t* part) {
  return text.find(part, 1) != std::u16string::npos;
}

}  // namespace

std::optional<SiteDetection> DetectSite(const std::u16string& text, int currentIndex) {
  if (text.find(kPlainWebScheme) == std::u16string::npos) return std::nullopt;
  SiteDetection detection{currentIndex, -1};
  bool found = false;
  for (const SiteParts& site : kSites) {
    for (const char16_t* part : site.parts) found = found || HoldsAfterFirst(text, part);
    if (found) {
      detection.siteEntry = site.siteEntry;
      break;
    }
  }
  if (detection.siteEntry == 0) {
    detection.albumKind = HoldsAfterFirst(text, kTencentWeiboPart) ? kAlbumKindWeibo
                          : HoldsAfterFirst(text, kQqGroupPart)    ? kAlbumKindGroup
                                                                   : kAlbumKindQzone;
  }
  return detection;
}

}  // namespace velkado
