// The two commands both front ends give: their gates, their state bytes and their threads, and
// the road from an address to the files, with real threads against the loopback server.
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/album_list.h"
#include "core/logic_threads.h"
#include "core/run_context.h"
#include "core/settings_history.h"
#include "core/temp_folder.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using test::RecordingWindow;
using test::WindowCall;
namespace fs = std::filesystem;

// A session whose threads never run their bodies: what the commands decide, without the work.
class CommandTest : public ::testing::Test {
protected:
  CommandTest() {
    context.AttachWindow(window);
    context.state.ready = true;
  }

  // The launcher below reads threadsAsked and threadsStart through this, so both are declared
  // ahead of threads, and session comes last because it is built from context and threads.
  RunContext context;
  RecordingWindow window;
  // Atomic because the simultaneous-press test may reach the launcher from several threads.
  std::atomic<int> threadsAsked{0};
  bool threadsStart = true;
  // Replaces the real thread start: it counts the request and hands back a thread with an empty
  // body. Nothing then moves the state on, so a test reads exactly what the command left. With
  // threadsStart false it returns false and leaves the thread object untouched, which plays a
  // failed creation.
  LogicThreads threads{[this](std::thread& thread, std::function<void()>) {
    ++threadsAsked;
    if (threadsStart) thread = std::thread([] {});
    return threadsStart;
  }};
  Session session{context, threads};
};

TEST_F(CommandTest, DownloadFromIdleStartsOneJob) {
  EXPECT_EQ(session.StartDownload(u"/pics/", {0}), CommandOutcome::Started);
  EXPECT_EQ(threadsAsked, 1);
  EXPECT_EQ(context.state.downloadState, DownloadState::Running);
  EXPECT_FALSE(context.downloadStopFlag);
  EXPECT_TRUE(window.Calls().empty());
}

TEST_F(CommandTest, DownloadWhileAJobRunsRequestsAStopInstead) {
  // StopRequested is tried as well as Running: a further press must leave the stop pending and
  // neither start a job nor return the state to Running.
  for (DownloadState running : {DownloadState::Running, DownloadState::StopRequested}) {
    SCOPED_TRACE(static_cast<int>(running));
    context.state.downloadState = running;
    // Cleared on each pass, since the first leaves it true and the second would otherwise pass
    // without the command setting it.
    context.downloadStopFlag = false;
    EXPECT_EQ(session.StartDownload(u"/pics/", {0}), CommandOutcome::StopRequested);
    EXPECT_EQ(threadsAsked, 0);
    EXPECT_EQ(context.state.downloadState, DownloadState::StopRequested);
    EXPECT_TRUE(context.downloadStopFlag);
  }
}

TEST_F(CommandTest, ACommandWithoutAThreadIsReportedAndItsStateGoesBackToIdle) {
  threadsStart = false;
  EXPECT_EQ(session.StartDownload(u"/pics/", {0}), CommandOutcome::NoThread);
  // The state has to return to Idle, or the next press would be taken for a stop request although
  // no job exists.
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
  EXPECT_EQ(session.StartRetrieval(u"http://item.jd.com/100.html"), CommandOutcome::NoThread);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  // The rows are cleared before the thread is asked for, so a retrieval that fails to start has
  // already emptied the window's list. The failed download reports its message and touches no
  // rows.
  EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ShowMessage", {u"Create thread:DownJobFunc failed."}, {}},
                                                      {"ClearAlbumRows", {}, {}},
                                                      {"ShowMessage", {u"Create thread:GetListFunc failed."}, {}}}));
}

TEST_F(CommandTest, DownloadPressesAtTheSameMomentStartOnlyOneJob) {
  std::vector<std::thread> presses;
  // Holds the presses back until all eight threads exist, so that they overlap as closely as
  // possible.
  std::atomic<bool> go{false};
  for (int i = 0; i < 8; ++i) {
    presses.emplace_back([&] {
      while (!go) std::this_thread::yield();
      // The outcome is not checked here, because which press wins is left to the scheduler; only
      // the totals after the joins are fixed.
      session.StartDownload(u"/pics/", {0});
    });
  }
  go = true;
  for (std::thread& t : presses) t.join();
  EXPECT_EQ(threadsAsked, 1);
  // One press takes the state from Idle to Running and the other seven find a job there, so each
  // asks for a stop. The empty thread body never sets Idle again, which makes this end state
  // certain; a second start would show as threadsAsked 2.
  EXPECT_EQ(context.state.downloadState, DownloadState::StopRequested);
  EXPECT_TRUE(context.downloadStopFlag);
}

TEST_F(CommandTest, RetrievalEmptiesTheListOnlyWhenItMayStart) {
  AlbumRecord old;
  old.name = u"上一个商品";
  // Clears before adding, so the list holds exactly one album whichever case ran before.
  const auto listOld = [&] {
    ClearAlbums(context.state.albumList);
    AddAlbum(context.state.albumList, old);
  };
  struct Case {
    const char* label;
    bool ready;
    DownloadState download;
    RetrievalState retrieval;
    CommandOutcome outcome;
    RetrievalState retrievalAfter;
  };
  const std::vector<Case> cases = {
      {"before start-up ends", false, DownloadState::Idle, RetrievalState::Idle, CommandOutcome::Refused,
       RetrievalState::Idle},
      {"during a download", true, DownloadState::Running, RetrievalState::Idle, CommandOutcome::Refused,
       RetrievalState::Idle},
      {"second press", true, DownloadState::Idle, RetrievalState::Running, CommandOutcome::StopRequested,
       RetrievalState::StopRequested},
      {"third press", true, DownloadState::Idle, RetrievalState::StopRequested, CommandOutcome::StopRequested,
       RetrievalState::StopRequested},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    listOld();
    context.state.ready = c.ready;
    context.state.downloadState = c.download;
    context.state.retrievalState = c.retrieval;
    EXPECT_EQ(session.StartRetrieval(u"http://item.jd.com/100.html"), c.outcome);
    EXPECT_EQ(context.state.retrievalState, c.retrievalAfter);
    // A refusal or a stop request must leave the earlier product's album in place.
    EXPECT_EQ(AlbumCount(context.state.albumList), 1);
  }
  EXPECT_EQ(threadsAsked, 0);
  EXPECT_TRUE(window.Calls().empty());

  // The same starting list with every gate open: now the list is emptied and one thread is asked
  // for, which shows that the gates kept it in the cases above.
  listOld();
  context.state.ready = true;
  context.state.downloadState = DownloadState::Idle;
  context.state.retrievalState = RetrievalState::Idle;
  EXPECT_EQ(session.StartRetrieval(u"http://item.jd.com/100.html"), CommandOutcome::Started);
  EXPECT_EQ(threadsAsked, 1);
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Running);
  EXPECT_EQ(AlbumCount(context.state.albumList), 0);
  EXPECT_EQ(window.OpNames(), std::vector<std::string>{"ClearAlbumRows"});
}

// The whole road with real threads: the address handed down, the retrieval's one album, the
// automatic download into the save folder the front end last reported, the files.
class SessionRoadTest : public ::testing::Test {
protected:
  SessionRoadTest() {
    context.AttachWindow(window);
    context.state.ready = true;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
    context.state.settings.Change([](Settings& all) {
      for (DownloadLimits& limits : all.downloadLimits) limits = {0, 0, 2, 30};
    });
  }
  // The destructor body runs before any member is destroyed, so threads still at work are waited
  // for while the context, window and server they use exist.
  ~SessionRoadTest() override {
    EXPECT_TRUE(threads.WaitNone(30s));
    EXPECT_TRUE(context.liveWorkers.WaitNone(30s));
  }

  void ServeProduct(const std::string& title, int pictures) {
    std::string page = "<html><div id=\"product-intro\"><h1>" + title + "</h1><div class=\"spec-items\"><ul>";
    for (int i = 1; i <= pictures; ++i) {
      // The page names the pictures under /n5/ but only /n0/ is routed, so the files arrive only
      // if the download asks for the /n0/ address instead.
      page += "<li><img src=\"" + server.Url("/n5/" + std::to_string(i) + ".jpg") + "\"></li>";
      server.Route("/n0/" + std::to_string(i) + ".jpg", test::HttpReply(200, "OK", "\xFF\xD8\xFF picture " + std::to_string(i)));
    }
    server.Route(kPage, test::HttpReply(200, "OK", page + "</ul></div></html>", "Content-Type: text/html; charset=utf-8\r\n"));
  }
  // The host is the loopback server's, so item.jd.com can stand only in the path; the files are
  // still expected under 京东.
  std::u16string Address() const { return FromUtf8(server.Url(kPage)); }

  static constexpr char kPage[] = "/item.jd.com/100012345678.html";
  test::TempFolder program;
  test::TempFolder save;
  test::LoopbackServer server;
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  LogicThreads threads;
  Session session{context, threads};
};

TEST_F(SessionRoadTest, OneProductIsListedAndDownloadedIntoTheReportedSaveFolder) {
  ServeProduct("测试相机", 2);
  // Replaced by the next call before anything starts; the files must land in the folder reported
  // last.
  session.SetSaveFolder(u"/nowhere-the-user-left/");
  session.SetSaveFolder(save.Folder());
  // The spaces around the address must be trimmed, as the history check at the end compares with
  // the bare address.
  ASSERT_EQ(session.StartRetrieval(u"  " + Address() + u" "), CommandOutcome::Started);
  // No StartDownload is called here, so this call can come only from the download that the
  // retrieval sets off itself.
  ASSERT_TRUE(window.WaitForCall("EndDownloadUi", 1, 30s));
  // The window call may arrive before the thread has finished, so the states and files are read
  // only after this wait.
  ASSERT_TRUE(threads.WaitNone(30s));

  const fs::path album = save.Path() / "京东" / "测试相机";
  EXPECT_EQ(test::ReadFile(album / "主图_1.jpg"), "\xFF\xD8\xFF picture 1");
  EXPECT_EQ(test::ReadFile(album / "主图_2.jpg"), "\xFF\xD8\xFF picture 2");
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
  // Reports only: the retrieval's, then the job's, in that order.
  const std::vector<std::string> ops = window.OpNames();
  // Gives the index of the first such call, or ops.size() when there is none, so a missing
  // left-hand name fails the comparisons below.
  const auto at = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
  EXPECT_EQ(ops.front(), "ClearAlbumRows");
  EXPECT_LT(at("EndRetrievalUi"), at("SelectAllAlbums"));
  EXPECT_LT(at("SelectAllAlbums"), at("BeginDownloadUi"));
  EXPECT_EQ(context.state.settings.History(kUrlHistoryList)[0], Address());
}

}  // namespace
}  // namespace velkado
