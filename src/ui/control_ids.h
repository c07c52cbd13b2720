#pragma once
// The main window's control ids. Each control's objectName is "ctl" + its id, so tests and
// tools find a control by the id the rest of the program uses.
#include <QString>

namespace velkado::ui {

inline constexpr int kSiteList = 1002;
inline constexpr int kAlbumKindList = 1035;
inline constexpr int kAddressBox = 1001;
inline constexpr int kGetAlbumsButton = 1004;
inline constexpr int kDownloadButton = 1005;
inline constexpr int kSaveFolderBox = 1000;
inline constexpr int kChooseFolderButton = 1007;
inline constexpr int kOpenFolderButton = 1008;
inline constexpr int kAlbumGroup = 1011;
inline constexpr int kAlbumGrid = 1003;
inline constexpr int kSelectAllBox = 1012;
inline constexpr int kPreviewBox = 1014;
inline constexpr int kSearchLink = 1034;
inline constexpr int kFilterLink = 1036;
inline constexpr int kExportLink = 1037;
inline constexpr int kStatusLine = 1009;
inline constexpr int kProgressLine = 1006;
inline constexpr int kStartupNotice = 1013;
inline constexpr int kUpdateLink = 1030;
inline constexpr int kServiceNotice = 1031;
inline constexpr int kMakerLink = 1032;

inline QString ControlName(int id) { return QStringLiteral("ctl") + QString::number(id); }

}  // namespace velkado::ui
