#pragma once
// Texts the download job and the worker pool show or write. MSG_NO_ALBUM_CHOSEN, shown when no
// album is chosen, is a protected text (text/protected_texts.txt).

namespace velkado {

inline constexpr char16_t kNoSavePath[] = u"请先设置保存路径";
inline constexpr char16_t kBadSavePath[] = u"请检测设置的保存路径是否有误";
inline constexpr char16_t kBatchThreadFailed[] = u"Create thread:DownPicFunc failed.";

// Status and progress lines ("正在下载第%d/%d个图集" is made by the job).
inline constexpr char16_t kAlbumBegins[] = u"......";
inline constexpr char16_t kBatchBegins[] = u"已开始下载图片";
inline constexpr char16_t kDownloadedBegin[] = u"已下载";  // "已下载%d/%d......"
inline constexpr char16_t kDownloadedEnd[] = u"......";
inline constexpr char16_t kJobDone[] = u"下载完毕";
inline constexpr char16_t kWritingSheet[] = u"正在生成商品表......";

}  // namespace velkado
