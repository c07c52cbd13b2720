/*
 * Maps option commands to bits of saveFlags through one table, which both the check marks and the
 * changes go by. OptionOf finds a command's row; a command without one has flag 0, shows no check
 * mark and changes nothing. No state is kept here: the caller passes the flags in and stores what
 * comes back.
 */
#include "core/menu_options.h"

#include "core/settings.h"

namespace velkado {
namespace {

constexpr int kTaobaoSite = 11;
constexpr int kYupooSite = 7;

struct Option {
  MenuCommand command;
  std::uint16_t flag;
  bool onWhenClear = false;  // the bit says "off", so that a file of an earlier build has it on
};

constexpr Option kOptions[] = {
    {MenuCommand::ThunderOnly, FLAG_THUNDER_ONLY},
    {MenuCommand::NamesFile, FLAG_NAMES_FILE},
    {MenuCommand::FixOrder, FLAG_FIX_ORDER},
    {MenuCommand::FixFormat, FLAG_FIX_FORMAT},
    {MenuCommand::SkipDownloaded, FLAG_SKIP_DOWNLOADED},
    {MenuCommand::OpenFolder, FLAG_OPEN_FOLDER},
    {MenuCommand::TaobaoMain, FLAG_TAOBAO_MAIN},
    {MenuCommand::DescOnly, FLAG_DESC_ONLY},
    {MenuCommand::YupooLarge, FLAG_YUPOO_LARGE},
    {MenuCommand::Originals, FLAG_NO_ORIGINALS, true},
    {MenuCommand::ColourAlbums, FLAG_NO_COLOUR_ALBUMS, true},
    {MenuCommand::Description, FLAG_NO_DESCRIPTION, true},
    {MenuCommand::MainVideo, FLAG_NO_MAIN_VIDEO, true},
    {MenuCommand::ProductSheet, FLAG_NO_PRODUCT_SHEET, true},
};

const Option* OptionOf(MenuCommand command) {
  for (const Option& option : kOptions) {
    if (option.command == command) return &option;
  }
  return nullptr;
}

}  // namespace

std::uint16_t OptionFlag(MenuCommand command) {
  const Option* option = OptionOf(command);
  return option ? option->flag : 0;
}

// With FLAG_NO_MAIN_VIDEO clear, MainVideo shows checked; once the bit is set it shows unchecked.
// ThunderOnly goes the other way round.
bool OptionChecked(MenuCommand command, std::uint16_t saveFlags) {
  const Option* option = OptionOf(command);
  if (option == nullptr) return false;
  const bool set = (saveFlags & option->flag) != 0;
  return option->onWhenClear ? !set : set;
}

// Flipping the bit also flips the check mark of an option that is on when clear, so onWhenClear
// plays no part here.
std::uint16_t ApplyOptionCommand(std::uint16_t saveFlags, MenuCommand command) {
  const std::uint16_t flag = OptionFlag(command);
  if (flag == 0) return saveFlags;
  // Turning a bit off ends here, so the lines below run only when one is turned on: with
  // FLAG_DESC_ONLY set, TaobaoMain clears that bit and then sets its own.
  if (saveFlags & flag) return static_cast<std::uint16_t>(saveFlags & ~flag);
  if (command == MenuCommand::TaobaoMain) saveFlags = static_cast<std::uint16_t>(saveFlags & ~FLAG_DESC_ONLY);
  if (command == MenuCommand::DescOnly) saveFlags = static_cast<std::uint16_t>(saveFlags & ~FLAG_TAOBAO_MAIN);
  return static_cast<std::uint16_t>(saveFlags | flag);
}

bool OptionEnabled(MenuCommand command, int siteIndex) {
  if (command == MenuCommand::TaobaoMain || command == MenuCommand::DescOnly) return siteIndex == kTaobaoSite;
  if (command == MenuCommand::YupooLarge) return siteIndex == kYupooSite;
  return true;
}

}  // namespace velkado
