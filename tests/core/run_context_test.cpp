// The run's context and the window it reaches; with the recording window that the logic's tests
// use in place of a real one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/run_context.h"
#include "support/recording_window.h"

namespace velkado {
namespace {

using test::RecordingWindow;
using test::WindowCall;

TEST(RunContext, AttachedWindowIsWhereTheLogicAndTheWorkersReport) {
  RunContext context;
  RecordingWindow window;
  context.AttachWindow(window);
  // Comparing addresses shows that the context refers to this very window and not to a copy.
  EXPECT_EQ(&context.Window(), &window);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
}

TEST(RecordingWindow, RecordsEachOperationWithItsArguments) {
  RecordingWindow window;
  window.BeginDownloadUi();
  window.SetStatusLine(u"正在下载第1/1个图集");
  window.AddAlbumRow(3);
  window.EndDownloadUi();

  EXPECT_EQ(window.OpNames(),
            (std::vector<std::string>{"BeginDownloadUi", "SetStatusLine", "AddAlbumRow", "EndDownloadUi"}));
  EXPECT_EQ(window.TextsOf("SetStatusLine"), std::vector<std::u16string>{u"正在下载第1/1个图集"});
  // A recorded call holds its name, its texts and its numbers; this one has no texts.
  EXPECT_EQ(window.CallsOf("AddAlbumRow"), (std::vector<WindowCall>{{"AddAlbumRow", {}, {3}}}));
}

TEST(RecordingWindow, RecordsCallsFromManyThreadsInEachThreadsOrder) {
  RecordingWindow window;
  constexpr int kThreads = 6;
  constexpr int kCalls = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&window, t] {
      for (int i = 0; i < kCalls; ++i) {
        // Each text carries its sender and its place: the sixth call of thread 2 sends C followed
        // by the code unit 5.
        window.SetProgressLine(std::u16string(1, static_cast<char16_t>(u'A' + t)) + static_cast<char16_t>(i));
      }
    });
  }
  // Waits for all 6 * 200 = 1200 calls, for 30 seconds at most, while the threads may still be
  // running.
  ASSERT_TRUE(window.WaitForCall("SetProgressLine", kThreads * kCalls, std::chrono::seconds(30)));
  for (std::thread& thread : threads) thread.join();

  // next[t] is the call expected from thread t. Calls of different threads may mix freely, but
  // within one thread the numbers must rise by one from 0.
  int next[kThreads] = {};
  for (const std::u16string& text : window.TextsOf("SetProgressLine")) {
    const int t = text[0] - u'A';
    EXPECT_EQ(text[1], static_cast<char16_t>(next[t]++));
  }
  // Catches calls lost at the end of a thread, which the order check alone would not notice.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kCalls);
}

}  // namespace
}  // namespace velkado
