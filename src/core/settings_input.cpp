#include "core/settings_input.h"

#include "text/string_ctrl.h"

namespace velkado {
namespace {

constexpr std::uint16_t kFewestThreads = 1;
constexpr std::uint16_t kMostThreads = 15;
constexpr std::uint16_t kShortestTimeout = 10;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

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
  return static_cast<std::uint16_t>(negative ? (0x10000 - value) & 0xFFFF : value);
}

std::optional<ST_DOWNPARAM> ReadDownParam(const DownParamInput& input) {
  ST_DOWNPARAM param;
  param.threadCount = NumberFieldValue(input.threadCount);
  param.timeoutSec = NumberFieldValue(input.timeoutSec);
  param.minSizeKB = NumberFieldValue(input.minSizeKB);
  param.maxSizeKB = NumberFieldValue(input.maxSizeKB);
  if (param.threadCount < kFewestThreads || param.threadCount > kMostThreads) return std::nullopt;
  if (param.timeoutSec < kShortestTimeout) return std::nullopt;
  return param;
}

std::u16string CutSaveSetText(const std::u16string& text) {
  if (text.size() <= kSaveSetEditLength) return text;
  std::size_t length = kSaveSetEditLength;
  if (IsHighSurrogate(text[length - 1])) --length;
  return text.substr(0, length);
}

SaveSetProblem CheckSaveSet(const SaveSetInput& input) {
  if (input.nameBase < 0 || input.nameBase > 2) return SaveSetProblem::kNameBase;
  if (input.folderMode < 0 || input.folderMode > 1) return SaveSetProblem::kFolderMode;
  return SaveSetProblem::kNone;
}

ST_SAVESET ApplySaveSet(const ST_SAVESET& slot, const SaveSetInput& input) {
  ST_SAVESET result = slot;
  SetFixedText(result.namePrefix, CutSaveSetText(input.namePrefix));
  SetFixedText(result.nameSuffix, CutSaveSetText(input.nameSuffix));
  SetFixedText(result.replaceFrom, CutSaveSetText(input.replaceFrom));
  SetFixedText(result.replaceTo, CutSaveSetText(input.replaceTo));
  SetFixedText(result.folderPrefix, CutSaveSetText(input.folderPrefix));
  SetFixedText(result.folderSuffix, CutSaveSetText(input.folderSuffix));
  result.nameBase = static_cast<std::uint8_t>(input.nameBase);
  result.folderMode = static_cast<std::uint8_t>(input.folderMode);
  return result;
}

std::u16string RangeMessage(int low, int high) {
  return u"请输入一个介于 " + NumberText(low) + u" 和 " + NumberText(high) + u" 之间的整数。";
}

}  // namespace velkado
