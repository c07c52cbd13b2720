#include "core/menu_options.h"

#include <gtest/gtest.h>

#include "core/picture_sets.h"
#include "core/settings.h"

namespace velkado {
namespace {

TEST(MenuOptions, EachOptionFlipsExactlyItsBitAndKeepsTheMeaninglessBits) {
  struct Case {
    int command;
    std::uint16_t flag;
  };
  const Case cases[] = {
      {kCmdThunderOnly, FLAG_THUNDER_ONLY},
      {kCmdNamesFile, FLAG_NAMES_FILE},
      {kCmdFixOrder, FLAG_FIX_ORDER},
      {kCmdFixFormat, FLAG_FIX_FORMAT},
      {kCmdSkipDownloaded, FLAG_SKIP_DOWNLOADED},
      {kCmdOpenFolder, FLAG_OPEN_FOLDER},
      {kCmdYupooLarge, FLAG_YUPOO_LARGE},
      {kCmdOriginals, FLAG_NO_ORIGINALS},
      {kCmdColourAlbums, FLAG_NO_COLOUR_ALBUMS},
      {kCmdDescription, FLAG_NO_DESCRIPTION},
      {kCmdMainVideo, FLAG_NO_MAIN_VIDEO},
  };
  // Bits 13 to 15 mean nothing to the program and must come through every change.
  for (const std::uint16_t start : {std::uint16_t{0}, std::uint16_t{0xE000 | FLAG_FIX_ORDER}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.command);
      const std::uint16_t on = ApplyOptionCommand(start, c.command);
      EXPECT_EQ(on ^ start, c.flag);
      EXPECT_EQ(ApplyOptionCommand(on, c.command), start);
    }
  }
}

// "下载无水印原图" is on while its bit is clear: a file from before the option has it on.
TEST(MenuOptions, CheckMarksFollowTheBitsAndTheOriginalsOptionIsOnWhileItsBitIsClear) {
  EXPECT_TRUE(OptionChecked(kCmdOriginals, 0));
  EXPECT_FALSE(OptionChecked(kCmdOriginals, FLAG_NO_ORIGINALS));
  EXPECT_FALSE(OptionChecked(kCmdOriginals, ApplyOptionCommand(0, kCmdOriginals)));
  EXPECT_TRUE(OptionChecked(kCmdFixOrder, FLAG_FIX_ORDER));
  EXPECT_FALSE(OptionChecked(kCmdFixOrder, FLAG_NO_ORIGINALS));
  EXPECT_FALSE(OptionChecked(32816, 0xFFFF));
  // The picture-set options too: an earlier build's file (their bits 0) has them on.
  for (const int command : {kCmdColourAlbums, kCmdDescription, kCmdMainVideo}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(OptionChecked(command, FLAG_FIX_ORDER));
    EXPECT_FALSE(OptionChecked(command, OptionFlag(command)));
    EXPECT_TRUE(OptionChecked(command, static_cast<std::uint16_t>(~OptionFlag(command))));
  }
}

TEST(PictureSets, OptionsAndTheMainPicturesOnlyRun) {
  struct Case {
    std::uint16_t flags;
    bool onlyMain;
    bool colours, description, video;
  };
  const Case cases[] = {
      {0, false, true, true, true},
      {FLAG_FIX_ORDER | FLAG_NO_ORIGINALS | 0xE000, false, true, true, true},
      {FLAG_NO_COLOUR_ALBUMS, false, false, true, true},
      {FLAG_NO_DESCRIPTION, false, true, false, true},
      {FLAG_NO_MAIN_VIDEO, false, true, true, false},
      {0, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const PictureSets sets = PictureSetsOf(c.flags, c.onlyMain);
    EXPECT_EQ(sets.colourAlbums, c.colours);
    EXPECT_EQ(sets.description, c.description);
    EXPECT_EQ(sets.mainVideo, c.video);
  }
}

TEST(MenuOptions, TheTwoTaobaoOptionsNeverStandTogether) {
  const std::uint16_t other = FLAG_FIX_ORDER | 0x8000;
  struct Case {
    std::uint16_t before;
    int command;
    std::uint16_t after;
  };
  const Case cases[] = {
      {other, kCmdTaobaoMain, other | FLAG_TAOBAO_MAIN},
      {other | FLAG_DESC_ONLY, kCmdTaobaoMain, other | FLAG_TAOBAO_MAIN},
      {other | FLAG_TAOBAO_MAIN, kCmdTaobaoMain, other},
      {other | FLAG_TAOBAO_MAIN, kCmdDescOnly, other | FLAG_DESC_ONLY},
      {other | FLAG_DESC_ONLY, kCmdDescOnly, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.command);
    EXPECT_EQ(ApplyOptionCommand(c.before, c.command), c.after);
  }
}

TEST(MenuOptions, OtherCommandsChangeNothing) {
  for (int command : {32772, 32778, 32779, 32809, 32810, 32811, 32816, 32823}) {
    EXPECT_EQ(OptionFlag(command), 0) << command;
    EXPECT_EQ(ApplyOptionCommand(0x1234, command), 0x1234) << command;
  }
}

TEST(MenuOptions, TaobaoAndYupooOptionsAreUsableOnlyForTheirSites) {
  for (int site : {0, 7, 11, 16}) {
    EXPECT_EQ(OptionEnabled(kCmdTaobaoMain, site), site == 11) << site;
    EXPECT_EQ(OptionEnabled(kCmdDescOnly, site), site == 11) << site;
    EXPECT_EQ(OptionEnabled(kCmdYupooLarge, site), site == 7) << site;
    EXPECT_TRUE(OptionEnabled(kCmdFixOrder, site)) << site;
  }
}

}  // namespace
}  // namespace velkado
