/*
 * Turns the texts typed into the settings dialogs into checked values. NumberFieldValue does all
 * number parsing, and the Read functions give a value only when it is in range.
 * DownloadSettingsProblem applies the same limits to say what is wrong, so a limit changed in one
 * place must change in the other. Naming rules go in two steps: CheckNamingRules first, then
 * ApplyNamingRules, which trusts the numbers it is given.
 */
#include "core/settings_input.h"

#include "text/text_cut.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::uint16_t kFewestThreads = 1;
constexpr std::uint16_t kMostThreads = 15;
constexpr std::uint16_t kShortestTimeout = 10;

}  // namespace

// Blank text, a lone sign or any character that is not a digit gives 0. Other numbers wrap at
// 65536: "70000" becomes 70000 - 65536 = 4464 and "-1" becomes 65535, and the range checks of the
// callers see that wrapped value.
std::uint16_t NumberFieldValue(const std::u16string& text) {
  const std::u16string number = TrimBlanks(text);
  std::size_t at = 0;
  bool negative = false;
  if (at < number.size() && (number[at] == u'+' || number[at] == u'-')) negative = number[at++] == u'-';
  if (at == number.size()) return 0;
  // Digit by digit modulo 65536: any length of number wraps like a 16-bit field, with no overflow.
  std::uint32_t value = 0;
  for (; at < number.size(); ++at) {
    if (number[at] < u'0' || number[at] > u'9') return 0;
    value = (value * 10 + static_cast<std::uint32_t>(number[at] - u'0')) & 0xFFFF;
  }
  // The mask matters for "-0": 0x10000 - 0 would be 65536, and masking brings it back to 0.
  return static_cast<std::uint16_t>(negative ? (0x10000 - value) & 0xFFFF : value);
}

std::optional<DownloadLimits> ReadDownloadLimits(const DownloadLimitsInput& input) {
  DownloadLimits param;
  param.threadCount = NumberFieldValue(input.threadCount);
  param.timeoutSec = NumberFieldValue(input.timeoutSec);
  param.minSizeKB = NumberFieldValue(input.minSizeKB);
  param.maxSizeKB = NumberFieldValue(input.maxSizeKB);
  // A field that is not a number reads as 0, so it fails here and at the time-out. The two sizes
  // have no such check, as 0 there means no limit.
  if (param.threadCount < kFewestThreads || param.threadCount > kMostThreads) return std::nullopt;
  if (param.timeoutSec < kShortestTimeout) return std::nullopt;
  return param;
}

// Reports the first problem only, in the order threads, time-out, page gap, wait, page limit; an
// empty text means that all five are in range.
std::u16string DownloadSettingsProblem(const DownloadLimitsInput& limits, const std::u16string& pageGapSec,
                                       const std::u16string& wallWaitSec, const std::u16string& maxPages) {
  const auto between = [](std::u16string_view field, long long low, long long high, std::u16string_view unit) {
    return std::u16string(field) + u"必须在" + NumberText(low) + u"到" + NumberText(high) + std::u16string(unit) +
           u"之间";
  };
  const std::uint16_t threads = NumberFieldValue(limits.threadCount);
  if (threads < kFewestThreads || threads > kMostThreads) return between(u"线程数", kFewestThreads, kMostThreads, u"");
  if (NumberFieldValue(limits.timeoutSec) < kShortestTimeout) {
    return u"超时时间必须不小于" + NumberText(kShortestTimeout) + u"秒";
  }
  // No lower check is needed: the value is unsigned and 0 is allowed.
  if (NumberFieldValue(pageGapSec) > kLongestPageGapSec) return between(u"页面间隔", 0, kLongestPageGapSec, u"秒");
  const std::uint16_t wait = NumberFieldValue(wallWaitSec);
  if (wait < 1 || wait > kLongestWallWaitSec) return between(u"被限制后等待时间", 1, kLongestWallWaitSec, u"秒");
  const std::uint16_t pages = NumberFieldValue(maxPages);
  if (pages < 1 || pages > kMostMaxPages) return between(u"最多页数", 1, kMostMaxPages, u"页");
  return {};
}

std::optional<ReadingPace> ReadReadingPace(const std::u16string& pageGapSec, const std::u16string& wallWaitSec) {
  ReadingPace pace;
  pace.pageGapSec = NumberFieldValue(pageGapSec);
  pace.wallWaitSec = NumberFieldValue(wallWaitSec);
  if (pace.pageGapSec > kLongestPageGapSec) return std::nullopt;
  if (pace.wallWaitSec < 1 || pace.wallWaitSec > kLongestWallWaitSec) return std::nullopt;
  return pace;
}

std::optional<std::uint16_t> ReadMaxPages(const std::u16string& maxPages) {
  const std::uint16_t pages = NumberFieldValue(maxPages);
  if (pages < 1 || pages > kMostMaxPages) return std::nullopt;
  return pages;
}

std::u16string CutNamingText(const std::u16string& text) {
  return CutUnits(text, kNamingRulesEditLength, LoneHighSurrogate::kDrop);
}

NamingRulesProblem CheckNamingRules(const NamingRulesInput& input) {
  if (input.nameBase < 0 || input.nameBase > 2) return NamingRulesProblem::kNameBase;
  if (input.folderMode < 0 || input.folderMode > 1) return NamingRulesProblem::kFolderMode;
  return NamingRulesProblem::kNone;
}

NamingRules ApplyNamingRules(const NamingRules& slot, const NamingRulesInput& input) {
  // Starting from the stored slot keeps saveFlags, which this input does not set here.
  NamingRules result = slot;
  SetFixedText(result.namePrefix, CutNamingText(input.namePrefix));
  SetFixedText(result.nameSuffix, CutNamingText(input.nameSuffix));
  SetFixedText(result.replaceFrom, CutNamingText(input.replaceFrom));
  SetFixedText(result.replaceTo, CutNamingText(input.replaceTo));
  SetFixedText(result.folderPrefix, CutNamingText(input.folderPrefix));
  SetFixedText(result.folderSuffix, CutNamingText(input.folderSuffix));
  // The cast keeps only the low byte, so an unchecked 256 would turn into 0; CheckNamingRules has
  // to pass before this runs.
  result.nameBase = static_cast<std::uint8_t>(input.nameBase);
  result.folderMode = static_cast<std::uint8_t>(input.folderMode);
  return result;
}

std::u16string RangeMessage(int low, int high) {
  return u"请输入一个介于 " + NumberText(low) + u" 和 " + NumberText(high) + u" 之间的整数。";
}

}  // namespace velkado
