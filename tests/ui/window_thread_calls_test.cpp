#include "ui/window_thread_calls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>

#include "ui/desktop.h"
#include "ui/gui_harness.h"

namespace velkado::test {
namespace {

using namespace std::chrono_literals;
using ui::WindowThreadCalls;

TEST(WindowThreadCalls, WorkRunsOnTheWindowThreadWhileTheCallerWaits) {
  WindowThreadCalls calls;
  // On the window's own thread: at once, no queue (a queued call would wait for itself).
  bool ranHere = false;
  EXPECT_TRUE(calls.Run([&] { ranHere = true; }));
  EXPECT_TRUE(ranHere);

  std::atomic<bool> returned{false};
  std::thread::id ranOn;
  std::thread caller([&] {
    calls.Run([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned);  // nothing runs until the window thread takes its events
  ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
  caller.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  // Posted work does not wait.
  bool posted = false;
  std::thread poster([&] { calls.Post([&] { posted = true; }); });
  poster.join();
  EXPECT_TRUE(WaitUntil([&] { return posted; }));
}

TEST(WindowThreadCalls, AfterCloseNothingRunsAndWaitingCallersReturn) {
  WindowThreadCalls calls;
  std::atomic<bool> returned{false}, ran{false}, answered{true};
  std::thread caller([&] {
    answered = calls.Run([&] { ran = true; });
    returned = true;
  });
  std::this_thread::sleep_for(50ms);  // queued, not yet run: the window thread is busy here
  calls.Close();
  caller.join();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(answered);
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(calls.Run([&] { ran = true; }));
  std::thread late([&] { calls.Run([&] { ran = true; }); });
  late.join();
  EXPECT_FALSE(ran);
}

TEST(WindowThreadCalls, AMessageFromALogicThreadBlocksThatThreadNotTheWindow) {
  WindowThreadCalls calls;
  ui::SystemDesktop desktop;
  std::atomic<bool> returned{false};
  std::thread logic([&] {
    calls.Run([&] { desktop.Inform(nullptr, QStringLiteral("下载出错")); });
    returned = true;
  });
  // The box's own loop runs on the window thread, so this timer fires inside it: it reads the box
  // while the logic thread still waits, then closes it.
  QString text, title;
  bool waitedMeanwhile = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    text = box->text();
    title = box->windowTitle();
    waitedMeanwhile = !returned;
    box->accept();
  });
  poll.start(20);
  ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
  poll.stop();
  EXPECT_EQ(text, QStringLiteral("下载出错"));
  EXPECT_EQ(title, QStringLiteral("Velkado"));
  EXPECT_TRUE(waitedMeanwhile);
  logic.join();
}

}  // namespace
}  // namespace velkado::test
