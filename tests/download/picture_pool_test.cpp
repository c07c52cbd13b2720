// The worker pool against the loopback server: how many pictures are fetched at once, in which
// order they start, what a stop leaves behind, the fallback address and workers that never start.
#include "download/picture_pool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/picture_address.h"
#include "core/run_context.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using test::HttpReply;
using test::ReplyHead;
using test::LoopbackServer;
using test::ReceivedRequest;
using test::RecordingWindow;
using test::ScriptedReply;
namespace fs = std::filesystem;

using test::ReadFile;

// The counts of "已下载%d/%d......" progress texts for `total` pictures; -1 for any other text.
std::vector<int> DownloadCounts(const std::vector<std::u16string>& texts, int total) {
  std::vector<int> counts;
  for (const std::u16string& text : texts) {
    int count = -1;
    for (int k = 0; k <= total; ++k) {
      if (text == DownloadedText(static_cast<std::size_t>(k), static_cast<std::size_t>(total))) count = k;
    }
    counts.push_back(count);
  }
  return counts;
}

// Counts only go up and end at the total (two workers ending close together may skip one).
void ExpectCountsUpTo(const std::vector<std::u16string>& texts, int total) {
  const std::vector<int> counts = DownloadCounts(texts, total);
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), total);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    EXPECT_GE(counts[i], 0) << ToUtf8(texts[i]);
    if (i > 0) {
      EXPECT_GT(counts[i], counts[i - 1]) << "a count shown twice or going back";
    }
  }
}

std::string Body(int i) { return "picture " + std::to_string(i) + std::string(100, static_cast<char>('a' + i % 26)); }

// A door that handlers wait at until the test opens it.
class Gate {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 20s, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

// Requests being answered right now, and the most there ever were.
struct InFlight {
  std::atomic<int> now{0};
  std::atomic<int> peak{0};
  void Enter() {
    const int n = ++now;
    int seen = peak.load();
    while (n > seen && !peak.compare_exchange_weak(seen, n)) {
    }
  }
  void Leave() { --now; }
};

class PicturePoolTest : public ::testing::Test {
 protected:
  PicturePoolTest() {
    context.AttachWindow(window);
    char pattern[] = "/tmp/velkado_pool_XXXXXX";
    dir = mkdtemp(pattern);
  }
  ~PicturePoolTest() override {
    // Workers left running by a stop must be gone before the context is.
    EXPECT_TRUE(context.liveWorkers.WaitNone(30s));
    fs::remove_all(dir);
  }

  // Pictures /p/0 ... /p/(count-1) into `folder`, named 0.jpg ...
  void QueuePictures(int count, const fs::path& folder) {
    album = {};
    album.folder = FromUtf8(folder.string() + "/");
    for (int i = 0; i < count; ++i) {
      Append(FromUtf8(server.Url("/p/" + std::to_string(i))), FromUtf8(std::to_string(i) + ".jpg"), u"");
    }
  }
  void Append(const std::u16string& address, const std::u16string& fileName, const std::u16string& headers) {
    album.pictures.push_back({address, headers, fileName, {}, false});
  }

  // The album through a pool of its own, on this thread, to the end.
  void RunPool() {
    PicturePool pool(context, params);
    auto queued = std::make_shared<PoolAlbum>();
    queued->pictures = album;
    pool.Add(queued);
    pool.Close();
    pool.Run();
    done = pool.WaitEnd();
  }

  // Answers /p/i with Body(i) after `holdMs`, counting the requests in flight.
  void ServePictures(int count, int holdMs) {
    for (int i = 0; i < count; ++i) {
      server.RouteHandler("/p/" + std::to_string(i), [this, i, holdMs](const ReceivedRequest&) {
        inFlight.Enter();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        inFlight.Leave();
        return HttpReply(200, "OK", Body(i), "Content-Type: image/jpeg\r\n");
      });
    }
  }

  std::vector<std::string> PictureTargets() const {
    std::vector<std::string> targets;
    for (const ReceivedRequest& request : server.Requests()) targets.push_back(request.target);
    return targets;
  }

  LoopbackServer server;
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  AlbumPictures album;
  PoolParams params;
  std::vector<std::shared_ptr<PoolAlbum>> done;
  fs::path dir;
  InFlight inFlight;
};

TEST_F(PicturePoolTest, TenPicturesOnThreeThreadsKeepThreeRunningAndCountToTheEnd) {
  ServePictures(10, 150);
  QueuePictures(10, dir);
  params.threadCount = 3;

  RunPool();

  EXPECT_EQ(inFlight.peak, 3);
  EXPECT_EQ(server.RequestCount(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ReadFile(dir / (std::to_string(i) + ".jpg")), Body(i)) << i;
  // The first three requests are the first three pictures; the others only start as slots free.
  const std::vector<std::string> targets = PictureTargets();
  ASSERT_EQ(targets.size(), 10u);
  EXPECT_EQ(std::set<std::string>(targets.begin(), targets.begin() + 3),
            (std::set<std::string>{"/p/0", "/p/1", "/p/2"}));

  ExpectCountsUpTo(window.TextsOf("SetProgressLine"), 10);
  EXPECT_EQ(window.TextsOf("SetProgressLine").back(), u"已下载10/10......");
  EXPECT_EQ(window.OpNames().back(), "SetProgressLine");
}

TEST_F(PicturePoolTest, OneThreadFetchesInListOrder) {
  ServePictures(5, 0);
  QueuePictures(5, dir);
  params.threadCount = 1;

  RunPool();

  EXPECT_EQ(PictureTargets(), (std::vector<std::string>{"/p/0", "/p/1", "/p/2", "/p/3", "/p/4"}));
  ExpectCountsUpTo(window.TextsOf("SetProgressLine"), 5);
}

TEST_F(PicturePoolTest, FourPicturesOnFifteenThreadsStartExactlyFourWorkers) {
  ServePictures(4, 100);
  QueuePictures(4, dir);
  params.threadCount = 15;
  std::atomic<int> started{0};
  context.startPoolThread = [&started](std::thread& thread, std::function<void()> body) {
    ++started;
    return StartSystemThread(thread, std::move(body));
  };

  RunPool();

  EXPECT_EQ(started, 4);
  EXPECT_EQ(inFlight.peak, 4);
  EXPECT_EQ(window.TextsOf("SetProgressLine").back(), u"已下载4/4......");
}

TEST_F(PicturePoolTest, AnEmptyListEndsAtOnceWithoutTellingTheWindow) {
  QueuePictures(0, dir);
  RunPool();
  EXPECT_TRUE(window.Calls().empty());
}

// Every name in `folder`, hidden ones included.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A large picture the server sends slowly: 2 MB in 40 pieces, 100 ms apart.
ScriptedReply SlowLargePicture(char fill) {
  constexpr std::size_t kPiece = 50 * 1024;
  ScriptedReply reply;
  reply.pieces.push_back({"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(40 * kPiece) + "\r\n\r\n", 0});
  for (int i = 0; i < 40; ++i) reply.pieces.push_back({std::string(kPiece, fill), 100});
  return reply;
}

TEST_F(PicturePoolTest, AStopEndsTheRunningPicturesUnsavedAndStartsNoFurtherOne) {
  for (int i = 0; i < 10; ++i) server.Route("/p/" + std::to_string(i), SlowLargePicture(static_cast<char>('a' + i)));
  const fs::path first = dir / "first", second = dir / "second";
  fs::create_directories(first);
  fs::create_directories(second);
  QueuePictures(10, first);
  params.threadCount = 3;

  std::thread batch([this] { RunPool(); });
  // In the middle of the first three pictures.
  for (int i = 0; i < 500 && server.RequestCount() < 3; ++i) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(500ms);
  const auto stopped = std::chrono::steady_clock::now();
  context.downloadStopFlag = true;
  batch.join();

  // The batch waited for its workers, which ended at once, long before their pictures would have.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1500ms);
  EXPECT_EQ(context.liveWorkers.Count(), 0);
  EXPECT_EQ(server.RequestCount(), 3u);
  // No final file and no temporary one; a stopped picture is no failure.
  EXPECT_TRUE(NamesIn(first).empty());
  EXPECT_EQ(context.failedPictures.Total(), 0u);

  // The next batch clears the flag and runs in full.
  server.Route("/q/0", HttpReply(200, "OK", "\xFF\xD8 new 0"));
  server.Route("/q/1", HttpReply(200, "OK", "\xFF\xD8 new 1"));
  const std::size_t callsBefore = window.Calls().size();
  album = {};
  album.folder = FromUtf8(second.string() + "/");
  Append(FromUtf8(server.Url("/q/0")), u"0.jpg", u"");
  Append(FromUtf8(server.Url("/q/1")), u"1.jpg", u"");
  context.downloadStopFlag = false;  // as the next job does
  batch = std::thread([this] { RunPool(); });
  batch.join();

  EXPECT_EQ(ReadFile(second / "0.jpg"), "\xFF\xD8 new 0");
  EXPECT_EQ(ReadFile(second / "1.jpg"), "\xFF\xD8 new 1");
  EXPECT_EQ(NamesIn(second), (std::set<std::string>{"0.jpg", "1.jpg"}));
  const auto calls = window.Calls();
  std::vector<std::u16string> secondProgress;
  for (std::size_t i = callsBefore; i < calls.size(); ++i) {
    if (calls[i].op == "SetProgressLine") secondProgress.push_back(calls[i].texts[0]);
  }
  ExpectCountsUpTo(secondProgress, 2);
}

// Only whole pictures take their names: what failed leaves nothing, and says why.
TEST_F(PicturePoolTest, FailedPicturesLeaveNoFileAndAreCountedByReason) {
  const std::string big(5000, 'x');
  const std::string whole = "\xFF\xD8\xFF whole";
  server.Route("/ok", HttpReply(200, "OK", whole));
  server.Route("/too-big", HttpReply(200, "OK", big, "", false));  // read, then refused by the limit
  server.Route("/gone", HttpReply(404, "Not Found", "<html>gone</html>"));
  server.Route("/page", HttpReply(200, "OK", "  <html>图片不存在</html>", "Content-Type: text/html\r\n"));
  server.Route("/cut", ScriptedReply{{{ReplyHead(200, "OK", "", 4000) + std::string(1000, 'y'), 0}}});
  struct Case {
    std::string target;
    std::u16string fileName;
    std::u16string reason;  // empty: saved
  };
  const std::u16string noFolder = FromUtf8((dir / "gone" / "x.jpg").string());
  // A folder that holds a file stands where the picture should go: the final rename fails.
  fs::create_directories(dir / "held.jpg");
  std::ofstream(dir / "held.jpg" / "inside.txt") << "kept";
  const std::vector<Case> cases = {
      {"/ok", u"0.jpg", u""},
      {"/too-big", u"1.jpg", u"图片大于大小上限"},
      {"/cut", u"2.jpg", u"连接被中断"},
      {"/ok", noFolder, u"写入文件失败2"},  // ENOENT: its folder is not there
      {"/closed", u"4.jpg", u"服务器拒绝连接"},
      {"/gone", u"5.jpg", u"服务器回答 HTTP 404"},
      {"/page", u"6.jpg", u"不是图片"},
      {"/ok", u"held.jpg", u"写入文件失败21"},  // EISDIR
  };
  album = {};
  album.folder = FromUtf8(dir.string() + "/");
  for (const Case& c : cases) {
    const std::string url = c.target == "/closed" ? test::ClosedPortUrl("/x") : server.Url(c.target);
    Append(FromUtf8(url), c.fileName, u"");
  }
  params = {5, 30, 0, 4};

  RunPool();

  // No temporary file is left beside them either, the one the failed rename left included.
  EXPECT_EQ(NamesIn(dir), (std::set<std::string>{"0.jpg", "held.jpg"}));
  EXPECT_EQ(ReadFile(dir / "0.jpg"), whole);
  EXPECT_EQ(NamesIn(dir / "held.jpg"), (std::set<std::string>{"inside.txt"}));
  std::map<std::u16string, std::uint32_t> counts;
  for (const auto& [reason, count] : context.failedPictures.Counts()) counts[reason] = count;
  std::map<std::u16string, std::uint32_t> expected;
  for (const Case& c : cases) {
    if (!c.reason.empty()) ++expected[c.reason];
  }
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(window.TextsOf("SetProgressLine").back(), u"已下载8/8......");
}

// The first address of an entry with a fallback must give a whole picture; anything else (refused,
// cut off by a limit, not 2xx, not a picture's bytes) is replaced by the fallback, in the same file.
TEST_F(PicturePoolTest, TheFallbackTakesThePlaceOfAFirstAddressThatGivesNoWholePicture) {
  // Limit 4 KB: an announced 5000 bytes is refused before the body; 5000 bytes without a length
  // are read and then refused.
  const std::string big(5000, 'x');
  const std::string jpeg = "\xFF\xD8\xFF\xE0 a jpeg";
  const std::string webp = std::string("RIFF\x20\0\0\0WEBPVP8 ", 16) + "a webp";
  server.Route("/refused", HttpReply(200, "OK", big));
  server.Route("/read-too-big", HttpReply(200, "OK", big, "", false));
  server.Route("/empty", HttpReply(200, "OK", ""));
  server.Route("/not-found", HttpReply(404, "Not Found", jpeg));
  server.Route("/error-page", HttpReply(200, "OK", "<html>图片不存在</html>"));
  server.Route("/jpeg", HttpReply(200, "OK", jpeg));
  server.Route("/webp", HttpReply(200, "OK", webp));
  for (int i = 0; i < 8; ++i)
    server.Route("/fallback/" + std::to_string(i), HttpReply(200, "OK", "\xFF\xD8 fallback " + std::to_string(i)));

  struct Case {
    std::string first;
    std::u16string fileName;
    std::string file;
    bool fallbackTried;
  };
  const fs::path absolute = dir / "elsewhere" / "abs.jpg";
  fs::create_directories(absolute.parent_path());
  const std::vector<Case> cases = {
      {"/refused", u"0.jpg", "\xFF\xD8 fallback 0", true},
      {"/read-too-big", u"1.jpg", "\xFF\xD8 fallback 1", true},
      {"/empty", u"2.jpg", "\xFF\xD8 fallback 2", true},
      {"/not-found", u"3.jpg", "\xFF\xD8 fallback 3", true},
      {"/error-page", u"4.jpg", "\xFF\xD8 fallback 4", true},
      {"/jpeg", u"5.jpg", jpeg, false},
      {"/webp", u"6.jpg", webp, false},
      {"/jpeg", FromUtf8(absolute.string()), jpeg, false},  // an absolute name is saved where it says
  };
  album = {};
  album.folder = FromUtf8(dir.string() + "/");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Append(EntryWithFallback(FromUtf8(server.Url(cases[i].first)),
                                    FromUtf8(server.Url("/fallback/" + std::to_string(i)))),
                  cases[i].fileName, u"Referer: http://item.jd.com/");
  }
  params = {4, 30, 0, 4};

  RunPool();

  std::set<std::string> targets;
  for (const ReceivedRequest& request : server.Requests()) {
    targets.insert(request.target);
    EXPECT_EQ(request.Header("Referer"), "http://item.jd.com/") << request.target;
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    EXPECT_EQ(targets.count("/fallback/" + std::to_string(i)), cases[i].fallbackTried ? 1u : 0u);
    const fs::path file =
        cases[i].fileName[0] == u'/' ? fs::path(ToUtf8(cases[i].fileName)) : dir / ToUtf8(cases[i].fileName);
    EXPECT_EQ(ReadFile(file), cases[i].file);
  }
  ExpectCountsUpTo(window.TextsOf("SetProgressLine"), static_cast<int>(cases.size()));
}

TEST_F(PicturePoolTest, WorkersThatCannotStartCountAsFinished) {
  struct Case {
    std::string name;
    std::set<int> failingStarts;  // 1 for the first start asked for
    std::set<std::string> fetched;
  };
  const std::vector<Case> cases = {
      {"some", {2, 3}, {"/p/0", "/p/3", "/p/4"}},
      {"all", {1, 2, 3, 4, 5}, {}},
  };
  ServePictures(5, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ResetCounters();
    const fs::path folder = dir / c.name;
    fs::create_directories(folder);
    QueuePictures(5, folder);
    params.threadCount = 2;
    std::atomic<int> starts{0};
    context.startPoolThread = [&](std::thread& thread, std::function<void()> body) {
      return c.failingStarts.count(++starts) ? false : StartSystemThread(thread, std::move(body));
    };
    RecordingWindow batchWindow;
    context.AttachWindow(batchWindow);

    RunPool();

    const std::vector<std::string> targets = PictureTargets();
    EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()), c.fetched);
    EXPECT_EQ(batchWindow.TextsOf("SetProgressLine").back(), u"已下载5/5......");
    context.AttachWindow(window);
  }
}

}  // namespace
}  // namespace velkado
