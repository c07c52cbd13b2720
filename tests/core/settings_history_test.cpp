// The address and folder histories: newest first, five entries, no repeats with A-Z folded.
#include <gtest/gtest.h>

#include <string>

#include "core/settings_history.h"

namespace velkado {
namespace {

std::array<std::u16string, 5> Entries(const HistoryList& list) {
  std::array<std::u16string, 5> texts;
  for (std::size_t i = 0; i < 5; ++i) texts[i] = FixedText(list[i]);
  return texts;
}

TEST(AddHistory, NewestFirstAndAFullListDropsItsOldest) {
  Settings settings;
  for (const char16_t* text : {u"/a/", u"/b/", u"/c/", u"/d/", u"/e/"}) {
    EXPECT_TRUE(AddHistory(settings, kFolderHistoryList, text));
  }
  EXPECT_EQ(Entries(settings.folderHistory), (std::array<std::u16string, 5>{u"/e/", u"/d/", u"/c/", u"/b/", u"/a/"}));

  EXPECT_TRUE(AddHistory(settings, kFolderHistoryList, u"/f/"));
  EXPECT_EQ(Entries(settings.folderHistory), (std::array<std::u16string, 5>{u"/f/", u"/e/", u"/d/", u"/c/", u"/b/"}));
  EXPECT_EQ(Entries(settings.urlHistory), (std::array<std::u16string, 5>{})) << "the other list is untouched";
}

TEST(AddHistory, RefusesRepeatsWithOnlyAsciiLettersFolded) {
  Settings settings;
  for (const char16_t* text : {u"/x/Pics/", u"/y/", u"/z/"}) AddHistory(settings, kFolderHistoryList, text);
  const Settings before = settings;

  // "/x/Pics/" is entry 2 now.
  EXPECT_FALSE(AddHistory(settings, kFolderHistoryList, u"/X/pICS/"));
  EXPECT_FALSE(AddHistory(settings, kFolderHistoryList, u"/y/"));
  EXPECT_FALSE(AddHistory(settings, kFolderHistoryList, u"")) << "equals an empty entry";
  EXPECT_EQ(Entries(settings.folderHistory), Entries(before.folderHistory));

  // Other letters are not folded, and a longer text is a different one.
  EXPECT_TRUE(AddHistory(settings, kFolderHistoryList, u"/Ä/"));
  EXPECT_TRUE(AddHistory(settings, kFolderHistoryList, u"/ä/"));
  EXPECT_TRUE(AddHistory(settings, kFolderHistoryList, u"/y/ "));
  EXPECT_EQ(Entries(settings.folderHistory)[0], u"/y/ ");
}

TEST(AddHistory, TakesTextsUpTo399Characters) {
  Settings settings;
  const std::u16string longest = u"http://" + std::u16string(392, u'a');
  ASSERT_EQ(longest.size(), 399u);
  EXPECT_FALSE(AddHistory(settings, kUrlHistoryList, longest + u"a"));
  EXPECT_EQ(FixedText(settings.urlHistory[0]), u"");

  EXPECT_TRUE(AddHistory(settings, kUrlHistoryList, longest));
  EXPECT_EQ(FixedText(settings.urlHistory[0]), longest);
  EXPECT_EQ(settings.urlHistory[0][399], u'\0');
}

}  // namespace
}  // namespace velkado
