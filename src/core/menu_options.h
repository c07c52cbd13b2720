#pragma once
// The option commands of the "<设置>" menu: the bit of the current slot's saveFlags that each one
// shows as its check mark and changes, and the sites where an option applies at all.
#include <cstdint>

#include "core/menu_command.h"

namespace velkado {

// The saveFlags bit behind an option command; 0 for any other command.
std::uint16_t OptionFlag(MenuCommand command);

// Whether the command's menu item shows a check mark for these flags: its bit is set, or, for an
// option whose bit says "off" (下载无水印原图, 获取颜色款式相册, 获取商品详情图, 下载主图视频), clear.
bool OptionChecked(MenuCommand command, std::uint16_t saveFlags);

// saveFlags after an option command: the bit flips, except that the two Taobao options never
// stand together, so turning one on turns the other off. Other commands change nothing.
std::uint16_t ApplyOptionCommand(std::uint16_t saveFlags, MenuCommand command);

// The Taobao pair applies only to Taobao (site 11), large Yupoo pictures only to Yupoo (site 7);
// every other command is always usable.
bool OptionEnabled(MenuCommand command, int siteIndex);

}  // namespace velkado
