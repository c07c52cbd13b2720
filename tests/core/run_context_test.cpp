// The run's context: the download button's behaviour, shared by both front ends, and the window it
// reaches; with the recording window that the logic's tests use in place of a real one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/run_context.h"
#include "support/recording_window.h"

namespace velkado {
namespace {

using test::RecordingWindow;
using test::WindowCall;

class StartDownloadTest : public ::testing::Test {
protected:
  StartDownloadTest() : window(&context) {
    context.AttachWindow(window);
    context.startDownloadJob = [this] {
      ++jobsStarted;
      return jobStarts;
    };
  }

  RunContext context;
  RecordingWindow window;
  std::atomic<int> jobsStarted{0};
  bool jobStarts = true;
};

TEST_F(StartDownloadTest, FromIdleStartsOneJob) {
  context.StartDownload();
  EXPECT_EQ(jobsStarted, 1);
  EXPECT_EQ(context.state.downloadState, DownloadState::Running);
  EXPECT_FALSE(context.downloadStopFlag);
  EXPECT_TRUE(window.Calls().empty());
}

TEST_F(StartDownloadTest, WhileAJobRunsRequestsAStopInstead) {
  for (DownloadState running : {DownloadState::Running, DownloadState::ListComplete, DownloadState::StopRequested}) {
    SCOPED_TRACE(static_cast<int>(running));
    context.state.downloadState = running;
    context.downloadStopFlag = false;
    context.StartDownload();
    EXPECT_EQ(jobsStarted, 0);
    EXPECT_EQ(context.state.downloadState, DownloadState::StopRequested);
    EXPECT_TRUE(context.downloadStopFlag);
  }
}

TEST_F(StartDownloadTest, AJobThatCannotStartIsReportedAndTheStateGoesBackToIdle) {
  jobStarts = false;
  window.StartDownload();  // the way the logic calls it
  EXPECT_EQ(jobsStarted, 1);
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
  EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"StartDownload", {}, {}},
                                                      {"ShowMessage", {u"Create thread:DownJobFunc failed."}, {}}}));

  // A front end that set no way to start a job fares the same.
  context.startDownloadJob = nullptr;
  context.StartDownload();
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
  EXPECT_EQ(window.CountOf("ShowMessage"), 2u);
}

TEST_F(StartDownloadTest, PressesAtTheSameMomentStartOnlyOneJob) {
  std::vector<std::thread> presses;
  std::atomic<bool> go{false};
  for (int i = 0; i < 8; ++i) {
    presses.emplace_back([&] {
      while (!go) std::this_thread::yield();
      context.StartDownload();
    });
  }
  go = true;
  for (std::thread& t : presses) t.join();
  EXPECT_EQ(jobsStarted, 1);
  EXPECT_EQ(context.state.downloadState, DownloadState::StopRequested);
  EXPECT_TRUE(context.downloadStopFlag);
}

TEST(RunContext, AttachedWindowIsWhereTheLogicAndTheWorkersReport) {
  RunContext context;
  RecordingWindow window;
  context.AttachWindow(window);
  EXPECT_EQ(&context.Window(), &window);
  EXPECT_EQ(context.pictures.notifyWindow, &window);
  EXPECT_EQ(context.pictures.statusControlId, 1006u);
  EXPECT_EQ(context.state.siteIndex, 0);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
}

TEST(RecordingWindow, ActsOnTheStateLikeTheWindowAndAnswersAsScripted) {
  RunContext context;
  RecordingWindow window(&context);
  window.SetAddressText(u"http://item.jd.com/100.html");
  window.SetSaveFolderText(u"/pics/");
  window.SetChosenAlbums({0, 2});

  window.BeginRetrievalUi();
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Running);
  EXPECT_EQ(window.AddressText(), u"http://item.jd.com/100.html");
  window.EndRetrievalUi();
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  window.BeginDownloadUi();
  EXPECT_EQ(context.state.downloadState, DownloadState::Running);
  EXPECT_EQ(window.SaveFolderText(), u"/pics/");
  EXPECT_EQ(window.ChosenAlbums(), (std::vector<std::int32_t>{0, 2}));
  window.BatchEnded(3, 10);
  window.EndDownloadUi();
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);

  EXPECT_EQ(window.OpNames(), (std::vector<std::string>{"BeginRetrievalUi", "AddressText", "EndRetrievalUi",
                                                         "BeginDownloadUi", "SaveFolderText", "ChosenAlbums",
                                                         "BatchEnded", "EndDownloadUi"}));
  EXPECT_EQ(window.CallsOf("BatchEnded"), (std::vector<WindowCall>{{"BatchEnded", {}, {3, 10}}}));
}

TEST(RecordingWindow, RecordsCallsFromManyThreadsInEachThreadsOrder) {
  RecordingWindow window;
  constexpr int kThreads = 6;
  constexpr int kCalls = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&window, t] {
      for (int i = 0; i < kCalls; ++i) {
        window.SetProgressLine(std::u16string(1, static_cast<char16_t>(u'A' + t)) + static_cast<char16_t>(i));
      }
    });
  }
  ASSERT_TRUE(window.WaitForCall("SetProgressLine", kThreads * kCalls, std::chrono::seconds(30)));
  for (std::thread& thread : threads) thread.join();

  int next[kThreads] = {};
  for (const std::u16string& text : window.TextsOf("SetProgressLine")) {
    const int t = text[0] - u'A';
    EXPECT_EQ(text[1], static_cast<char16_t>(next[t]++));
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kCalls);
}

}  // namespace
}  // namespace velkado
