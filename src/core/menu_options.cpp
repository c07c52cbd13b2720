#include "core/menu_options.h"

#include "core/settings.h"

namespace velkado {
namespace {

constexpr int kTaobaoSite = 11;
constexpr int kYupooSite = 7;

struct Option {
  int command;
  std::uint16_t flag;
  bool onWhenClear = false;  // the bit says "off", so that a file of an earlier build has it on
};

constexpr Option kOptions[] = {
    {kCmdThunderOnly, FLAG_THUNDER_ONLY},
    {kCmdNamesFile, FLAG_NAMES_FILE},
    {kCmdFixOrder, FLAG_FIX_ORDER},
    {kCmdFixFormat, FLAG_FIX_FORMAT},
    {kCmdSkipDownloaded, FLAG_SKIP_DOWNLOADED},
    {kCmdOpenFolder, FLAG_OPEN_FOLDER},
    {kCmdTaobaoMain, FLAG_TAOBAO_MAIN},
    {kCmdDescOnly, FLAG_DESC_ONLY},
    {kCmdYupooLarge, FLAG_YUPOO_LARGE},
    {kCmdOriginals, FLAG_NO_ORIGINALS, true},
    {kCmdColourAlbums, FLAG_NO_COLOUR_ALBUMS, true},
    {kCmdDescription, FLAG_NO_DESCRIPTION, true},
    {kCmdMainVideo, FLAG_NO_MAIN_VIDEO, true},
};

const Option* OptionOf(int command) {
  for (const Option& option : kOptions) {
    if (option.command == command) return &option;
  }
  return nullptr;
}

}  // namespace

std::uint16_t OptionFlag(int command) {
  const Option* option = OptionOf(command);
  return option ? option->flag : 0;
}

bool OptionChecked(int command, std::uint16_t saveFlags) {
  const Option* option = OptionOf(command);
  if (option == nullptr) return false;
  const bool set = (saveFlags & option->flag) != 0;
  return option->onWhenClear ? !set : set;
}

std::uint16_t ApplyOptionCommand(std::uint16_t saveFlags, int command) {
  const std::uint16_t flag = OptionFlag(command);
  if (flag == 0) return saveFlags;
  if (saveFlags & flag) return static_cast<std::uint16_t>(saveFlags & ~flag);
  if (command == kCmdTaobaoMain) saveFlags = static_cast<std::uint16_t>(saveFlags & ~FLAG_DESC_ONLY);
  if (command == kCmdDescOnly) saveFlags = static_cast<std::uint16_t>(saveFlags & ~FLAG_TAOBAO_MAIN);
  return static_cast<std::uint16_t>(saveFlags | flag);
}

bool OptionEnabled(int command, int siteIndex) {
  if (command == kCmdTaobaoMain || command == kCmdDescOnly) return siteIndex == kTaobaoSite;
  if (command == kCmdYupooLarge) return siteIndex == kYupooSite;
  return true;
}

}  // namespace velkado
