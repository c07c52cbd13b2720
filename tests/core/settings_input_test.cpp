#include "core/settings_input.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace velkado {
namespace {

TEST(SettingsInput, NumberEditsWrapAsSixteenBitFields) {
  struct Case {
    std::u16string text;
    std::uint16_t value;
  };
  const Case cases[] = {
      {u"15", 15},
      {u" 10 ", 10},
      {u"70000", 4464},
      {u"65536", 0},
      {u"-1", 65535},
      {u"-70000", 61072},
      {u"+7", 7},
      {u"", 0},
      {u"abc", 0},
      {u"12abc", 0},
      {u"-", 0},
      {u"1 2", 0},
      {u"99999999999999999999", 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(NumberFieldValue(c.text), c.value);
  }
}

TEST(SettingsInput, DownloadParametersNeedOneToFifteenThreadsAndTenSeconds) {
  struct Case {
    std::u16string threads, timeout;
    bool accepted;
  };
  const Case cases[] = {
      {u"15", u"10", true}, {u"1", u"300", true}, {u"0", u"30", false},    {u"16", u"30", false},
      {u"5", u"9", false},  {u"x", u"30", false}, {u"65537", u"30", true},  // 65537 wraps to 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.threads.begin(), c.threads.end()) + "/" +
                 std::string(c.timeout.begin(), c.timeout.end()));
    const auto param = ReadDownloadLimits({c.threads, c.timeout, u"70000", u"300"});
    ASSERT_EQ(param.has_value(), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(param->threadCount, NumberFieldValue(c.threads));
    EXPECT_EQ(param->timeoutSec, NumberFieldValue(c.timeout));
    EXPECT_EQ(param->minSizeKB, 4464);
    EXPECT_EQ(param->maxSizeKB, 300);
  }
}

// The message names the first field out of range; no message exactly when every value is taken.
TEST(SettingsInput, AProblemNamesItsField) {
  struct Case {
    DownloadLimitsInput limits;
    std::u16string pageGap, wallWait, maxPages;
    std::u16string problem;
  };
  const DownloadLimitsInput good{u"5", u"10", u"0", u"0"};
  const Case cases[] = {
      {good, u"0", u"1", u"1", u""},
      {{u"15", u"65535", u"9999", u"1"}, u"60", u"3600", u"50", u""},
      {{u"0", u"10", u"0", u"0"}, u"2", u"300", u"5", u"线程数必须在1到15之间"},
      {{u"16", u"9", u"0", u"0"}, u"2", u"300", u"5", u"线程数必须在1到15之间"},
      {{u"5", u"9", u"0", u"0"}, u"2", u"300", u"5", u"超时时间必须不小于10秒"},
      {{u"5", u"十", u"0", u"0"}, u"2", u"300", u"5", u"超时时间必须不小于10秒"},
      {good, u"61", u"300", u"5", u"页面间隔必须在0到60秒之间"},
      {good, u"2", u"0", u"5", u"被限制后等待时间必须在1到3600秒之间"},
      {good, u"2", u"3601", u"5", u"被限制后等待时间必须在1到3600秒之间"},
      {good, u"2", u"300", u"51", u"最多页数必须在1到50页之间"},
      {good, u"2", u"300", u"", u"最多页数必须在1到50页之间"},
  };
  for (const Case& c : cases) {
    const std::u16string problem = DownloadSettingsProblem(c.limits, c.pageGap, c.wallWait, c.maxPages);
    EXPECT_EQ(ToUtf8(problem), ToUtf8(c.problem));
    const bool taken = ReadDownloadLimits(c.limits) && ReadReadingPace(c.pageGap, c.wallWait) && ReadMaxPages(c.maxPages);
    EXPECT_EQ(problem.empty(), taken) << ToUtf8(c.problem);
  }
}

TEST(SettingsInput, FileNameTextsAreCutTo38WithoutSplittingAPair) {
  EXPECT_EQ(CutNamingText(std::u16string(40, u'前')), std::u16string(38, u'前'));
  EXPECT_EQ(CutNamingText(std::u16string(38, u'a')), std::u16string(38, u'a'));
  // U+20BB7 is a surrogate pair; one whose first half would be the 38th unit goes whole.
  const std::u16string pair = u"\U00020BB7";
  EXPECT_EQ(CutNamingText(std::u16string(37, u'a') + pair), std::u16string(37, u'a'));
  EXPECT_EQ(CutNamingText(std::u16string(36, u'a') + pair + u"b"), std::u16string(36, u'a') + pair);
}

TEST(SettingsInput, FileNameRulesKeepTheOptionBitsAndNeedBothChoices) {
  NamingRules slot;
  slot.saveFlags = 0x8042;
  SetFixedText(slot.replaceTo, u"old");
  NamingRulesInput input;
  input.namePrefix = std::u16string(40, u'p');
  input.folderSuffix = u"?9";
  input.nameBase = 2;
  input.folderMode = 1;
  ASSERT_EQ(CheckNamingRules(input), NamingRulesProblem::kNone);
  const NamingRules stored = ApplyNamingRules(slot, input);
  EXPECT_EQ(FixedText(stored.namePrefix), std::u16string(38, u'p'));
  EXPECT_EQ(FixedText(stored.folderSuffix), u"?9");
  EXPECT_EQ(FixedText(stored.replaceTo), u"");
  EXPECT_EQ(stored.saveFlags, 0x8042);
  EXPECT_EQ(stored.nameBase, 2);
  EXPECT_EQ(stored.folderMode, 1);

  input.folderMode = -1;
  EXPECT_EQ(CheckNamingRules(input), NamingRulesProblem::kFolderMode);
  input.folderMode = 0;
  input.nameBase = 3;
  EXPECT_EQ(CheckNamingRules(input), NamingRulesProblem::kNameBase);
  EXPECT_EQ(RangeMessage(0, 1), u"请输入一个介于 0 和 1 之间的整数。");
}

}  // namespace
}  // namespace velkado
