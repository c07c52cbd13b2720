#pragma once
// Why a picture was not saved, in the words the user sees, and the job's closing line about them.
#include <string>

namespace velkado {

struct HttpResponse;
class FailureTally;

inline constexpr char16_t kDiskFull[] = u"磁盘空间不足";

// "磁盘空间不足" for a full disk (or quota), else "写入文件失败%d" with the system's error code.
std::u16string SaveFailureText(int error);

// The reason of a fetch that gave no picture (a failed save included).
std::u16string PictureFailureText(const HttpResponse& response);

// "3张图片下载失败：磁盘空间不足2张，等待服务器超时1张"
std::u16string FailureCountsText(const FailureTally& failures);

}  // namespace velkado
