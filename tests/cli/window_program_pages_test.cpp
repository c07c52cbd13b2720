// How velkado-cli runs the window program for a page, shown with small stand-in programs (shell
// scripts in its place): the document from standard output, the reason from standard error, the
// bound on time, a stop, and the helpers it leaves behind.
#include "cli/window_program_pages.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/file_bytes.h"
#include "text/code_page.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether a process runs (a zombie no longer does: nobody may reap it in a container).
bool Runs(const std::string& pidFile) {
  const std::string stat = test::ReadFile("/proc/" + std::to_string(std::stol(test::ReadFile(pidFile))) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class WindowProgramPagesTest : public ::testing::Test {
 protected:
  WindowProgramPagesTest() {
    char pattern[] = "/tmp/velkado-window-program-XXXXXX";
    folder = mkdtemp(pattern);
  }
  ~WindowProgramPagesTest() override { fs::remove_all(folder); }

  // A program named velkado in the folder, running `body` under /bin/sh.
  std::string Program(const std::string& body) {
    const fs::path path = folder / "velkado";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }

  fs::path folder;
};

TEST_F(WindowProgramPagesTest, TheDocumentComesFromStandardOutputAndTheReasonFromStandardError) {
  EXPECT_EQ(WindowProgramBeside(folder.string()), "");
  // It is asked for the page as the window program's option has it; helpers write around its reason.
  const std::string program = Program(
      "[ \"$1\" = --read-page ] || exit 9\n"
      "case \"$2\" in\n"
      "  *good*) printf '{\"url\":\"%s\",\"html\":\"<p>页</p>\"}\\n' \"$2\";;\n"
      "  *) echo 'js: noise' >&2; echo 'velkado: 页面没有打开' >&2; echo '[0101/helper] more noise' >&2; exit 1;;\n"
      "esac");
  EXPECT_EQ(WindowProgramBeside(folder.string()), program);
  WindowProgramPages pages(program, {});

  const BrowserPageRead good = pages.Read(u"http://mall.jd.com/good.html");
  EXPECT_TRUE(good.read);
  EXPECT_EQ(good.document, "{\"url\":\"http://mall.jd.com/good.html\",\"html\":\"<p>页</p>\"}");
  EXPECT_EQ(good.reason, u"");

  const BrowserPageRead bad = pages.Read(u"http://mall.jd.com/bad.html");
  EXPECT_FALSE(bad.read);
  EXPECT_EQ(bad.document, "");
  EXPECT_EQ(bad.reason, u"页面没有打开");

  // A program that ends without a word, or prints nothing, still gives a reason.
  WindowProgramPages silent(Program("exit 0"), {});
  EXPECT_EQ(silent.Read(u"http://mall.jd.com/1.html").reason, u"浏览器没有交回页面");
  WindowProgramPages missing((folder / "nothing").string(), {});
  EXPECT_FALSE(missing.Read(u"http://mall.jd.com/1.html").read);
}

// The page ends at the bound, and at a stop, with the program and whatever it started: a helper
// that keeps the output open does not hold the read up once the program has gone.
TEST_F(WindowProgramPagesTest, TheProgramEndsAtTheBoundOrAStopWithItsHelpers) {
  const fs::path helperPid = folder / "helper.pid";
  const std::string lingering = Program("sleep 60 & echo $! > '" + helperPid.string() +
                                        "'\nprintf '{\"url\":\"u\",\"html\":\"\"}\\n'\nexit 0");
  WindowProgramPages pages(lingering, {}, 20s);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(pages.Read(u"http://mall.jd.com/1.html").read);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(Runs(helperPid)) << "the helper still runs";

  const std::string slow = Program("sleep 60 & echo $! > '" + helperPid.string() + "'\nsleep 60");
  WindowProgramPages bounded(slow, {}, 1s);
  start = std::chrono::steady_clock::now();
  const BrowserPageRead late = bounded.Read(u"http://mall.jd.com/1.html");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(late.read);
  EXPECT_EQ(late.reason, u"页面在1秒内没有读完");
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(Runs(helperPid)) << "the helper still runs";

  std::atomic<bool> stop{false};
  WindowProgramPages stoppable(slow, [&stop] { return stop.load(); });
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(300ms);
    stop = true;
  });
  start = std::chrono::steady_clock::now();
  const BrowserPageRead stopped = stoppable.Read(u"http://mall.jd.com/1.html");
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_FALSE(stopped.read);
  EXPECT_EQ(stopped.reason, u"未读取：已停止");
}

}  // namespace
}  // namespace velkado
