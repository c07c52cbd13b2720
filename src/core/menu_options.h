#pragma once
// The option commands of the "<设置>" menu: the bit of the current slot's saveFlags that each one
// shows as its check mark and changes, and the sites where an option applies at all.
#include <cstdint>

namespace velkado {

inline constexpr int kCmdSkipDownloaded = 32774;  // "不下载以前下载过的图片"
inline constexpr int kCmdYupooLarge = 32776;      // "又拍相册下载大图（...）"
inline constexpr int kCmdFixOrder = 32799;        // "修正图片顺序"
inline constexpr int kCmdFixFormat = 32800;       // "修正图片格式"
inline constexpr int kCmdThunderOnly = 32802;     // "只生成迅雷下载列表"
inline constexpr int kCmdNamesFile = 32804;       // "生成图片原始名文件"
inline constexpr int kCmdTaobaoMain = 32808;      // "只下载淘宝宝贝主图"
inline constexpr int kCmdOpenFolder = 32812;      // "下载完成后打开保存路径"
inline constexpr int kCmdDescOnly = 32814;        // "只下载宝贝描述里的图片"
inline constexpr int kCmdOriginals = 32817;       // "下载无水印原图" (FLAG_NO_ORIGINALS, checked when clear)
inline constexpr int kCmdColourAlbums = 32818;    // "获取颜色款式相册" (FLAG_NO_COLOUR_ALBUMS, checked when clear)
inline constexpr int kCmdDescription = 32819;     // "获取商品详情图" (FLAG_NO_DESCRIPTION, checked when clear)
inline constexpr int kCmdMainVideo = 32820;       // "下载主图视频" (FLAG_NO_MAIN_VIDEO, checked when clear)

// The saveFlags bit behind an option command; 0 for any other command.
std::uint16_t OptionFlag(int command);

// Whether the command's menu item shows a check mark for these flags: its bit is set, or, for an
// option whose bit says "off", clear.
bool OptionChecked(int command, std::uint16_t saveFlags);

// saveFlags after an option command: the bit flips, except that the two Taobao options never
// stand together, so turning one on turns the other off. Other commands change nothing.
std::uint16_t ApplyOptionCommand(std::uint16_t saveFlags, int command);

// The Taobao pair applies only to Taobao (site 11), large Yupoo pictures only to Yupoo (site 7);
// every other command is always usable.
bool OptionEnabled(int command, int siteIndex);

}  // namespace velkado
