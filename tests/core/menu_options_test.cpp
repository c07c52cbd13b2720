/*
 * Tests how menu commands act on the 16-bit save flags and which picture sets those flags give.
 * OptionFlag maps a command to its bit, ApplyOptionCommand returns the flags after the command,
 * and OptionChecked and OptionEnabled tell how the menu shows it. Some bits mean "off", so flags
 * of zero have those options on. PictureSetsOf combines the flags with the choice of buyers'
 * pictures and the main-pictures-only run.
 */
#include "core/menu_options.h"

#include <gtest/gtest.h>

#include "core/picture_sets.h"
#include "core/settings.h"

namespace velkado {
namespace {

TEST(MenuOptions, EachOptionFlipsExactlyItsBitAndKeepsTheMeaninglessBits) {
  struct Case {
    MenuCommand command;
    std::uint16_t flag;
  };
  // The two Taobao commands do not fit this table, since choosing one can also clear the bit of
  // the other.
  const Case cases[] = {
      {MenuCommand::ThunderOnly, FLAG_THUNDER_ONLY},
      {MenuCommand::NamesFile, FLAG_NAMES_FILE},
      {MenuCommand::FixOrder, FLAG_FIX_ORDER},
      {MenuCommand::FixFormat, FLAG_FIX_FORMAT},
      {MenuCommand::SkipDownloaded, FLAG_SKIP_DOWNLOADED},
      {MenuCommand::OpenFolder, FLAG_OPEN_FOLDER},
      {MenuCommand::YupooLarge, FLAG_YUPOO_LARGE},
      {MenuCommand::Originals, FLAG_NO_ORIGINALS},
      {MenuCommand::ColourAlbums, FLAG_NO_COLOUR_ALBUMS},
      {MenuCommand::Description, FLAG_NO_DESCRIPTION},
      {MenuCommand::MainVideo, FLAG_NO_MAIN_VIDEO},
      {MenuCommand::ProductSheet, FLAG_NO_PRODUCT_SHEET},
  };
  // Bits 14 and 15 mean nothing to the program and must come through every change.
  for (const std::uint16_t start : {std::uint16_t{0}, std::uint16_t{0xC000 | FLAG_FIX_ORDER}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.flag);
      const std::uint16_t on = ApplyOptionCommand(start, c.command);
      // XOR leaves just the bits that changed, whether set or cleared. From 0xC002 the FixOrder
      // command clears 0x0002 and gives 0xC000; the second call sets it again.
      EXPECT_EQ(on ^ start, c.flag);
      EXPECT_EQ(ApplyOptionCommand(on, c.command), start);
    }
  }
}

// "下载无水印原图" is on while its bit is clear: a file from before the option has it on.
TEST(MenuOptions, CheckMarksFollowTheBitsAndTheOriginalsOptionIsOnWhileItsBitIsClear) {
  EXPECT_TRUE(OptionChecked(MenuCommand::Originals, 0));
  EXPECT_FALSE(OptionChecked(MenuCommand::Originals, FLAG_NO_ORIGINALS));
  // From zero flags, where the option is on, the command sets the bit and so turns the option off.
  EXPECT_FALSE(OptionChecked(MenuCommand::Originals, ApplyOptionCommand(0, MenuCommand::Originals)));
  EXPECT_TRUE(OptionChecked(MenuCommand::FixOrder, FLAG_FIX_ORDER));
  EXPECT_FALSE(OptionChecked(MenuCommand::FixOrder, FLAG_NO_ORIGINALS));
  // A command without a bit must not look ticked, even when all flags are set.
  EXPECT_FALSE(OptionChecked(MenuCommand::LoginJd, 0xFFFF));
  // The picture-set options too: an earlier build's file (their bits 0) has them on.
  for (const MenuCommand command :
       {MenuCommand::ColourAlbums, MenuCommand::Description, MenuCommand::MainVideo, MenuCommand::ProductSheet}) {
    SCOPED_TRACE(OptionFlag(command));
    EXPECT_TRUE(OptionChecked(command, FLAG_FIX_ORDER));
    EXPECT_FALSE(OptionChecked(command, OptionFlag(command)));
    // With its own bit clear and all others set the option is still on, so no neighbouring bit
    // decides it.
    EXPECT_TRUE(OptionChecked(command, static_cast<std::uint16_t>(~OptionFlag(command))));
  }
}

TEST(PictureSets, OptionsAndTheMainPicturesOnlyRun) {
  struct Case {
    std::uint16_t flags;
    bool buyers;
    bool onlyMain;
    bool colours, description, video, buyerPictures;
  };
  // Bits of other options change nothing, as the second row shows. Buyers' pictures follow their
  // own argument and not a flag. A main-pictures-only run switches off all four sets, even the
  // buyers' pictures asked for in the last row.
  const Case cases[] = {
      {0, false, false, true, true, true, false},
      {FLAG_FIX_ORDER | FLAG_NO_ORIGINALS | 0xE000, false, false, true, true, true, false},
      {FLAG_NO_COLOUR_ALBUMS, false, false, false, true, true, false},
      {FLAG_NO_DESCRIPTION, false, false, true, false, true, false},
      {FLAG_NO_MAIN_VIDEO, true, false, true, true, false, true},
      {0, true, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const PictureSets sets = PictureSetsOf(c.flags, c.buyers, c.onlyMain);
    EXPECT_EQ(sets.colourAlbums, c.colours);
    EXPECT_EQ(sets.description, c.description);
    EXPECT_EQ(sets.mainVideo, c.video);
    EXPECT_EQ(sets.buyerPictures, c.buyerPictures);
  }
}

TEST(MenuOptions, TheTwoTaobaoOptionsNeverStandTogether) {
  const std::uint16_t other = FLAG_FIX_ORDER | 0x8000;
  struct Case {
    std::uint16_t before;
    MenuCommand command;
    std::uint16_t after;
  };
  // Choosing one option sets its bit and clears its partner's; choosing the one already set clears
  // it, so both can be off. The unrelated bits in other must come through each case.
  const Case cases[] = {
      {other, MenuCommand::TaobaoMain, other | FLAG_TAOBAO_MAIN},
      {other | FLAG_DESC_ONLY, MenuCommand::TaobaoMain, other | FLAG_TAOBAO_MAIN},
      {other | FLAG_TAOBAO_MAIN, MenuCommand::TaobaoMain, other},
      {other | FLAG_TAOBAO_MAIN, MenuCommand::DescOnly, other | FLAG_DESC_ONLY},
      {other | FLAG_DESC_ONLY, MenuCommand::DescOnly, other},
  };
  for (const Case& c : cases) {
    // Both numbers are joined because neither the flags nor the command alone tells the rows
    // apart.
    SCOPED_TRACE(testing::Message() << c.before << " " << OptionFlag(c.command));
    EXPECT_EQ(ApplyOptionCommand(c.before, c.command), c.after);
  }
}

TEST(MenuOptions, OtherCommandsChangeNothing) {
  const MenuCommand others[] = {MenuCommand::Feedback,          MenuCommand::DownloadSettings,
                                MenuCommand::FileNameSettings,  MenuCommand::ExportDownloads,
                                MenuCommand::ExportThunderList, MenuCommand::ImportAndDownload,
                                MenuCommand::LoginJd,           MenuCommand::LoginCustom};
  for (const MenuCommand command : others) {
    SCOPED_TRACE(static_cast<int>(command));
    // Zero is the answer for a command that is not an option, which lets a caller tell the two
    // kinds apart.
    EXPECT_EQ(OptionFlag(command), 0);
    // The value has bits both set and clear, so a stray change in either direction would show.
    EXPECT_EQ(ApplyOptionCommand(0x1234, command), 0x1234);
  }
}

TEST(MenuOptions, TaobaoAndYupooOptionsAreUsableOnlyForTheirSites) {
  // Site 11 enables the two Taobao options and site 7 the Yupoo one; 0 and 16 check that other
  // sites enable neither. FixOrder has no site condition.
  for (int site : {0, 7, 11, 16}) {
    EXPECT_EQ(OptionEnabled(MenuCommand::TaobaoMain, site), site == 11) << site;
    EXPECT_EQ(OptionEnabled(MenuCommand::DescOnly, site), site == 11) << site;
    EXPECT_EQ(OptionEnabled(MenuCommand::YupooLarge, site), site == 7) << site;
    EXPECT_TRUE(OptionEnabled(MenuCommand::FixOrder, site)) << site;
  }
}

}  // namespace
}  // namespace velkado
