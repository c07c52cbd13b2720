#pragma once
// What the two settings dialogs accept: the download parameters as typed, and the file-name rules
// with their length limit. The dialogs only show the fields and call these on OK.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/settings.h"

namespace velkado {

// A number edit as a 16-bit field: a signed decimal (blanks around it allowed) taken modulo
// 65536, so 70000 gives 4464 and -1 gives 65535; any other text reads as 0.
std::uint16_t NumberFieldValue(const std::u16string& text);

struct DownloadLimitsInput {
  std::u16string threadCount, timeoutSec, minSizeKB, maxSizeKB;
};

// The four values when the thread count is 1 to 15 and the time-out at least 10 seconds;
// otherwise nothing, and the slot keeps what it has.
std::optional<DownloadLimits> ReadDownloadLimits(const DownloadLimitsInput& input);

// Why the download dialog's values cannot be stored, naming the first field out of range
// ("超时时间必须不小于10秒"); empty when ReadDownloadLimits, ReadReadingPace and ReadMaxPages all
// take them.
std::u16string DownloadSettingsProblem(const DownloadLimitsInput& limits, const std::u16string& pageGapSec,
                                       const std::u16string& wallWaitSec, const std::u16string& maxPages);

// "页面间隔" (0 to 60 seconds) and "被限制后等待" (1 to 3600 seconds) as typed; nothing when either
// is out of range.
std::optional<ReadingPace> ReadReadingPace(const std::u16string& pageGapSec, const std::u16string& wallWaitSec);

// "最多页数" (1 to 50) as typed; nothing when out of range.
std::optional<std::uint16_t> ReadMaxPages(const std::u16string& maxPages);

// Longest text the file-name dialog stores in a field; longer texts are cut without a word.
inline constexpr std::size_t kNamingRulesEditLength = 38;
// The first 38 code units, one fewer when the cut would split a surrogate pair.
std::u16string CutNamingText(const std::u16string& text);

struct NamingRulesInput {
  std::u16string namePrefix, nameSuffix, replaceFrom, replaceTo, folderPrefix, folderSuffix;
  int nameBase = 0;    // checked button of "描述", "序号", "网址": 0 to 2, -1 for none
  int folderMode = 0;  // checked button of "相册名", "无": 0 or 1, -1 for none
};

// Why the file-name dialog stays open: a radio group without a choice.
enum class NamingRulesProblem { kNone, kNameBase, kFolderMode };

// Checks the radio groups; kNone when `input` may be stored.
NamingRulesProblem CheckNamingRules(const NamingRulesInput& input);
// `slot` with the dialog's texts (each cut to 38) and choices; its option bits stay as they are.
// Call only after CheckNamingRules gave kNone.
NamingRules ApplyNamingRules(const NamingRules& slot, const NamingRulesInput& input);

// The standard message for a radio group whose value lies outside `low` to `high`.
std::u16string RangeMessage(int low, int high);

}  // namespace velkado
