// The terminal window's output, as a pipe or a file and as a terminal sees it.
#include "cli/terminal_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/run_context.h"

namespace velkado {
namespace {

// Returns all that has been written to the stream so far. The flush and rewind are needed because
// C requires one of them between writing and reading the same stream.
std::string Contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
  return text;
}

class TerminalWindowTest : public ::testing::Test {
 protected:
  // Each window is a local of its test body, so it is destroyed before these streams close.
  ~TerminalWindowTest() override {
    std::fclose(out);
    std::fclose(err);
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  RunContext context;
};

TEST(ProgressBarLineTest, OnlyDownloadCountsGetABar) {
  const std::vector<std::pair<std::u16string, std::string>> cases = {
      {u"已下载5/10......", "[#####-----] 已下载5/10......"},
      {u"已下载0/3......", "[----------] 已下载0/3......"},
      {u"已下载3/3......", "[##########] 已下载3/3......"},
      {u"已获取到3张图片信息", "已获取到3张图片信息"},
      {u"已下载x/3......", "已下载x/3......"},
      {u"已下载3/0......", "已下载3/0......"},
      {u"已开始下载图片", "已开始下载图片"},
  };
  // The width of 10 counts only the cells between the brackets: 5/10 fills five. A non-numeric
  // count or a zero total leaves the text unchanged.
  for (const auto& [text, line] : cases) EXPECT_EQ(ProgressBarLine(text, 10), line);
}

TEST_F(TerminalWindowTest, WithoutATerminalEveryLineStandsOnItsOwn) {
  TerminalWindow window(context, out, err, false);
  window.BeginDownloadUi();
  window.SetStatusLine(u"正在下载第1/1个图集");
  window.SetProgressLine(u"已下载1/2......");
  window.ShowMessage(u"提示");
  window.SetProgressLine(u"已下载2/2......");
  EXPECT_FALSE(window.JobEnded());
  window.EndDownloadUi();
  window.OpenFolder(u"/save/京东/a/");

  // The message sent between the two progress lines is absent here because it goes to the error
  // stream. 下载完毕 is the window's own text, and OpenFolder adds just the path.
  EXPECT_EQ(Contents(out), "正在下载第1/1个图集\n已下载1/2......\n已下载2/2......\n下载完毕\n/save/京东/a/\n");
  EXPECT_EQ(Contents(err), "提示\n");
  EXPECT_TRUE(window.JobEnded());
}

TEST_F(TerminalWindowTest, OnATerminalTheProgressLineIsRedrawnInPlace) {
  TerminalWindow window(context, out, err, true);
  window.SetProgressLine(u"已下载1/2......");
  window.SetStatusLine(u"状态");
  window.SetProgressLine(u"已下载2/2......");
  window.SetProgressLine(u"");

  const std::string bar1 = "[###############---------------] 已下载1/2......";
  const std::string bar2 = "[##############################] 已下载2/2......";
  // Each \r\033[K returns to column one and erases the line. The status text therefore replaces
  // the bar, ends with a newline, and the same bar is drawn again below it. The empty progress
  // line adds only the final newline, keeping the last bar visible.
  EXPECT_EQ(Contents(out), "\r\033[K" + bar1 + "\r\033[K状态\n\r\033[K" + bar1 + "\r\033[K" + bar2 + "\n");
}

TEST_F(TerminalWindowTest, TheReasonOfAFailedReadGoesToStandardError) {
  TerminalWindow window(context, out, err, false);
  window.SetStatusLine(u"");  // an empty status line is an ordinary one
  window.SetStatusLine(u"获取相册列表完成，共0个");
  window.ShowReadFailure(u"读取商品页面失败：127.0.0.1 拒绝连接");

  // The leading newline is the empty status line.
  EXPECT_EQ(Contents(out), "\n获取相册列表完成，共0个\n");
  EXPECT_EQ(Contents(err), "读取商品页面失败：127.0.0.1 拒绝连接\n");
}

}  // namespace
}  // namespace velkado
