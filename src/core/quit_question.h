#pragma once
// What closing the window asks while a retrieval or a download runs, so that a slip of the hand
// does not end a long job.
#include <cstdint>
#include <string>

namespace velkado {

// What runs when the window is closed: the download job's albums over and taken so far (0 of 0
// before the job has taken any).
struct RunningWork {
  bool retrieving = false;
  bool downloading = false;
  std::int32_t albumsDone = 0;
  std::int32_t albumsTotal = 0;
};

// "正在下载（45/60），确定退出？" while a download runs ("正在下载，确定退出？" before it has
// taken albums), "正在获取相册，确定退出？" while a retrieval runs; empty when nothing runs and
// the window closes without a question.
std::u16string QuitQuestion(const RunningWork& work);

}  // namespace velkado
