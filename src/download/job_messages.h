#pragma once
// Texts the download job and the worker pool show or write.
#include <string_view>

namespace velkado {

inline constexpr char16_t kNoSavePath[] = u"请先设置保存路径";
inline constexpr char16_t kBadSavePath[] = u"请检测设置的保存路径是否有误";
inline constexpr char16_t kBatchThreadFailed[] = u"Create thread:DownPicFunc failed.";

// Shown when the job finds no album selected; revealed with the program's key.
// "请先在相册列表中选择要下载的相册"
inline constexpr std::u16string_view MSG_NO_ALBUM_CHOSEN =
    u"8CAE87D09CD289E2F0B3FAE0FBD6F98EFBAC88A2978681E29EE3FE82F1E7FEF7";

// Status and progress lines ("正在下载第%d/%d个图集" is made by the job).
inline constexpr char16_t kAlbumBegins[] = u"......";
inline constexpr char16_t kBatchBegins[] = u"已开始下载图片";
inline constexpr char16_t kDownloadedBegin[] = u"已下载";  // "已下载%d/%d......"
inline constexpr char16_t kDownloadedEnd[] = u"......";
inline constexpr char16_t kJobDone[] = u"下载完毕";

}  // namespace velkado
