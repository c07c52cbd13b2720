#pragma once
// The menu bar's command ids. Each command's action carries its id as its data; the menu handler,
// the login addresses, the manual's sections and the option bits are looked up by it. The option
// commands' ids live with their rules in core/menu_options.h.
#include "core/menu_options.h"

namespace velkado::ui {

// The range the menu handler takes; an id in it without a command does nothing.
inline constexpr int kFirstMenuCommand = 32772;
inline constexpr int kLastMenuCommand = 32823;

// "<登录>"
inline constexpr int kCmdLoginQzone = 32781;
inline constexpr int kCmdLoginTencentWeibo = 32782;
inline constexpr int kCmdLoginBaidu = 32789;
inline constexpr int kCmdLoginNetEase = 32790;
inline constexpr int kCmdLoginRenren = 32791;
inline constexpr int kCmdLoginYupoo = 32792;
inline constexpr int kCmdLoginMoko = 32793;
inline constexpr int kCmdLoginSinaWeibo = 32794;
inline constexpr int kCmdLoginCustom = 32795;
inline constexpr int kCmdLoginTaobao = 32803;
inline constexpr int kCmdLogin56 = 32813;
inline constexpr int kCmdLoginHupu = 32815;
inline constexpr int kCmdLoginJd = 32816;
// "<设置>"
inline constexpr int kCmdDownloadSettings = 32778;
inline constexpr int kCmdFileNameSettings = 32779;
// "<导入/导出>": "导入地址列表…" fills the address box from a file; the others are grayed and do nothing
inline constexpr int kCmdImportAddressList = 32821;
inline constexpr int kCmdImportAndDownload = 32811;
inline constexpr int kCmdExportDownloads = 32809;
inline constexpr int kCmdExportThunderList = 32810;
// "<辅助功能>"
inline constexpr int kCmdFileProcessing = 32807;
// "<帮助>"
inline constexpr int kCmdManual = 32806;
inline constexpr int kCmdConsulting = 32773;
inline constexpr int kCmdFeedback = 32772;
inline constexpr int kCmdAbout = 32775;

}  // namespace velkado::ui
