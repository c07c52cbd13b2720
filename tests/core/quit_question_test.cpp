// What closing the window asks, by what runs.
#include <gtest/gtest.h>

#include "core/quit_question.h"

namespace velkado {
namespace {

TEST(QuitQuestion, NamesWhatRunsWithTheJobsRealCounts) {
  struct Case {
    RunningWork work;
    std::u16string want;
  };
  const Case cases[] = {
      {{false, false, 0, 0}, u""},
      {{true, false, 0, 0}, u"正在获取相册，确定退出？"},
      {{false, true, 45, 60}, u"正在下载（45/60），确定退出？"},
      {{false, true, 0, 1}, u"正在下载（0/1），确定退出？"},
      {{false, true, 0, 0}, u"正在下载，确定退出？"},
      // A list's retrieval still feeding its download: the download's count is what was asked for.
      {{true, true, 3, 12}, u"正在下载（3/12），确定退出？"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.work.albumsDone);
    EXPECT_EQ(QuitQuestion(c.work), c.want);
  }
}

}  // namespace
}  // namespace velkado
