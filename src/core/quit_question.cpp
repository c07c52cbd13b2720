#include "core/quit_question.h"

#include "text/text_helpers.h"

namespace velkado {

std::u16string QuitQuestion(const RunningWork& work) {
  // A list's retrieval feeds the download as it reads: the download is what a person waits for.
  if (work.downloading) {
    if (work.albumsTotal <= 0) return u"正在下载，确定退出？";
    return u"正在下载（" + NumberText(work.albumsDone) + u"/" + NumberText(work.albumsTotal) + u"），确定退出？";
  }
  if (work.retrieving) return u"正在获取相册，确定退出？";
  return {};
}

}  // namespace velkado
