#include "core/menu_options.h"

#include "core/settings.h"

namespace velkado {
namespace {

constexpr int kTaobaoSite = 11;
constexpr int kYupooSite = 7;

struct Option {
  int command;
  std::uint16_t flag;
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
    {kCmdOriginals, FLAG_NO_ORIGINALS},
};

}  // namespace

std::uint16_t OptionFlag(int command) {
  for (const Option& option : kOptions) {
    if (option.command == command) return option.flag;
  }
  return 0;
}

bool OptionChecked(int command, std::uint16_t saveFlags) {
  const std::uint16_t flag = OptionFlag(command);
  if (flag == 0) return false;
  const bool set = (saveFlags & flag) != 0;
  return command == kCmdOriginals ? !set : set;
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
