#include "analysis/page_wall.h"

#include <string_view>

#include "analysis/page_messages.h"
#include "analysis/page_read_failure.h"
#include "analysis/web_address.h"

namespace velkado {
namespace {

constexpr std::u16string_view kTooFrequentHost = u"pc-frequent-pro.pf.jd.com";
constexpr std::u16string_view kBlockedHost = u"bizsafe-intercept.jd.com";
constexpr std::u16string_view kRiskHandlerSegment = u"/risk_handler/";
// What a verification page says; "访问过于频繁" comes with a slider to pass as well.
constexpr std::u16string_view kVerificationWords[] = {u"安全验证", u"京东验证", u"访问过于频繁", u"验证中心"};

}  // namespace

PageWall WallOf(const std::u16string& finalUrl, const std::u16string& pageText) {
  const std::u16string host = WebHostOf(finalUrl);
  if (host == kLoginHost) return PageWall::Login;
  if (host == kTooFrequentHost) return PageWall::TooFrequent;
  if (host == kBlockedHost) return PageWall::Blocked;
  // The path only: the wall's returnurl names the product page.
  const std::u16string_view path = std::u16string_view(finalUrl).substr(0, finalUrl.find(u'?'));
  if (!host.empty() && path.find(kRiskHandlerSegment) != std::u16string_view::npos) return PageWall::Verification;
  for (const std::u16string_view words : kVerificationWords) {
    if (pageText.find(words) != std::u16string::npos) return PageWall::Verification;
  }
  return PageWall::None;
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
