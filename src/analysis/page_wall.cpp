#include "analysis/page_wall.h"

#include <string_view>

#include "analysis/page_messages.h"
#include "analysis/page_read_failure.h"
#include "analysis/web_address.h"

namespace velkado {
namespace {

struct HostWall {
  std::u16string_view host;
  PageWall wall;
};

constexpr HostWall kHostWalls[] = {
    {kLoginHost, PageWall::Login},
    {u"plogin.m.jd.com", PageWall::Login},
    {u"pc-frequent-pro.pf.jd.com", PageWall::TooFrequent},
    {u"aq.jd.com", PageWall::Verification},
    {u"safe.jd.com", PageWall::Verification},
    {u"verify.jd.com", PageWall::Verification},
    {u"bizsafe-intercept.jd.com", PageWall::Blocked},
};

struct PathWall {
  std::u16string_view host;  // empty: any host
  std::u16string_view segment;
  PageWall wall;
};

constexpr PathWall kPathWalls[] = {
    {u"", u"/risk_handler/", PageWall::Verification},
    {u"trade.m.jd.com", u"/common/limit.html", PageWall::TooFrequent},
};

struct WordsWall {
  std::u16string_view words;
  PageWall wall;
  WallWords tier;
};

// In order: a slider on a "too frequent" page still needs a person to pass it.
constexpr WordsWall kWordsWalls[] = {
    {u"JDJRV", PageWall::Verification, WallWords::Unmistakable},
    {u"<title>京东验证", PageWall::Verification, WallWords::Unmistakable},
    {u"访问过于频繁", PageWall::TooFrequent, WallWords::Unmistakable},
    {u"页面访问受限", PageWall::TooFrequent, WallWords::Unmistakable},
    {u"京东验证", PageWall::Verification, WallWords::All},
    {u"安全验证", PageWall::Verification, WallWords::All},
    {u"验证中心", PageWall::Verification, WallWords::All},
};

}  // namespace

PageWall WallOfAddress(const std::u16string& finalUrl, int statusCode, bool emptyBody) {
  const std::u16string host = WebHostOf(finalUrl);
  for (const HostWall& entry : kHostWalls) {
    if (host == entry.host) return entry.wall;
  }
  // The path only: a wall's returnurl names the page it stands in front of.
  const std::u16string_view path = std::u16string_view(finalUrl).substr(0, finalUrl.find(u'?'));
  for (const PathWall& entry : kPathWalls) {
    if (host.empty() || (!entry.host.empty() && host != entry.host)) continue;
    if (path.find(entry.segment) != std::u16string_view::npos) return entry.wall;
  }
  if (statusCode == 429 || (statusCode == 403 && emptyBody)) return PageWall::TooFrequent;
  return PageWall::None;
}

PageWall WallOfWords(const std::u16string& pageText, WallWords words) {
  for (const WordsWall& entry : kWordsWalls) {
    if (entry.tier == WallWords::All && words != WallWords::All) continue;
    if (pageText.find(entry.words) != std::u16string::npos) return entry.wall;
  }
  return PageWall::None;
}

PageWall WallOf(const std::u16string& finalUrl, const std::u16string& pageText) {
  const PageWall byAddress = WallOfAddress(finalUrl, 0, false);
  return byAddress != PageWall::None ? byAddress : WallOfWords(pageText, WallWords::All);
}

bool IsPassableWall(PageWall wall) { return wall == PageWall::Login || wall == PageWall::Verification; }

std::u16string WallReason(PageWall wall) {
  switch (wall) {
    case PageWall::Login:
      return kLoginNeededStatus;
    case PageWall::TooFrequent:
      return u"读取商品页面失败：京东认为访问过于频繁，请稍后再试";
    case PageWall::Verification:
      return u"读取商品页面失败：京东要求先完成安全验证";
    case PageWall::Blocked:
      return u"读取商品页面失败：京东拦截了这次访问";
    case PageWall::None:
      break;
  }
  return {};
}

}  // namespace velkado
