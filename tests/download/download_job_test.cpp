// The download job over a real folder tree and the loopback server, with the recording window.
#include "download/download_job.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/album_list.h"
#include "core/logic_threads.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/album_progress.h"
#include "download/job_messages.h"
#include "download/make_dir_tree.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "session/session.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using test::HttpReply;
using test::LoopbackServer;
using test::ReceivedRequest;
using test::RecordingWindow;
using test::WindowCall;
namespace fs = std::filesystem;

using test::ReadFile;

using test::Utf16Le;

const std::string kPng = "\x89PNG\r\n\x1a\n png picture";
const std::string kJpeg = "\xFF\xD8\xFF\xE0 jpeg picture";

class DownloadJobTest : public ::testing::Test {
 protected:
  DownloadJobTest() {
    context.AttachWindow(window);
    context.state.sheet.mode = SheetChoice::Mode::Never;  // the product workbook is tested on its own
    char pattern[] = "/tmp/velkado_job_XXXXXX";
    dir = mkdtemp(pattern);
    SetFlags(0);
    context.state.downloadState = DownloadState::Running;  // as the download button leaves it
  }
  ~DownloadJobTest() override {
    EXPECT_TRUE(context.liveWorkers.WaitNone(30s));
    fs::remove_all(dir);
  }

  void SetFlags(std::uint16_t flags, std::uint16_t threads = 2) {
    context.state.settings.Change([&](Settings& s) {
      for (DownloadLimits& param : s.downloadLimits) param = {0, 0, threads, 30};
      for (NamingRules& set : s.namingRules) set.saveFlags = flags;
    });
  }

  // A kept product page whose gallery lists /n5/1.jpg ... as full addresses, with one piece
  // without a scheme in the middle; the albums are chosen in list order.
  void ListAlbums(const std::vector<std::u16string>& names, int pictures) {
    std::string page = "<html><div id=\"product-intro\"><h1>x</h1><div class=\"spec-items\"><ul>";
    for (int i = 1; i <= pictures; ++i) {
      page += "<li><img src=\"" + server.Url("/n5/" + std::to_string(i) + ".jpg") + "\"></li>";
      if (i == 1) page += "<li><img src=\"//no-scheme/n5/x.jpg\"></li>";
    }
    page += "</ul></div></html>";
    chosen.clear();
    for (const std::u16string& name : names) {
      AlbumRecord record;
      record.name = name;
      record.pageUrl = u"http://item.jd.com/100.html";
      chosen.push_back(AddAlbum(context.state.albumList, record) - 1);
    }
    keptPage = FromUtf8(page);
    KeepPages();
  }
  // What the retrieval leaves: each chosen album's page kept until the download lists it.
  void KeepPages() {
    for (const std::int32_t album : chosen) context.state.keptPages.Keep(album, {keptPage, u"", GallerySource::DesktopStrip});
  }

  // /n0/i.jpg answers a PNG for odd i and a JPEG for even i.
  void ServePictures(int pictures) {
    for (int i = 1; i <= pictures; ++i) {
      server.RouteHandler("/n0/" + std::to_string(i) + ".jpg", [this, i](const ReceivedRequest&) {
        if (onRequest) onRequest(++requests);
        return HttpReply(200, "OK", i % 2 ? kPng : kJpeg);
      });
    }
  }

  fs::path Root() const { return dir / "pics" / "京东"; }

  LoopbackServer server;
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  fs::path dir;
  std::atomic<int> requests{0};
  std::function<void(int)> onRequest;
  std::u16string saveFolder;
  std::vector<std::int32_t> chosen;
  std::u16string keptPage;
  LogicThreads logicThreads;
  Session session{context, logicThreads};
};

TEST_F(DownloadJobTest, ABlankSavePathIsRefusedBeforeAnythingElse) {
  for (const std::u16string& text : {std::u16string(), std::u16string(u" \t\u3000 ")}) {
    RecordingWindow blank;
    context.AttachWindow(blank);
    saveFolder = text;
    context.state.downloadState = DownloadState::Running;

    RunDownloadJob(context, {saveFolder, chosen});

    EXPECT_EQ(blank.Calls(), (std::vector<WindowCall>{{"ShowMessage", {kNoSavePath}, {}}}));
    EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
  }
}

TEST_F(DownloadJobTest, ASavePathUnderAFileShowsTheFolderThenTheMessageAndALaterJobWorks) {
  std::ofstream(dir / "afile") << "not a folder";
  saveFolder = FromUtf8(" " + (dir / "afile" / "pics").string() + " ");

  RunDownloadJob(context, {saveFolder, chosen});

  const std::u16string blocked = FromUtf8((dir / "afile" / "pics").string());
  EXPECT_EQ(window.Calls(),
            (std::vector<WindowCall>{
                {"ShowMessage", {blocked}, {}}, {"ShowMessage", {kBadSavePath}, {}}}));
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);

  // The next job, with a good path and nothing chosen, goes all the way.
  RecordingWindow next;
  context.AttachWindow(next);
  saveFolder = FromUtf8((dir / "pics").string());
  context.state.downloadState = DownloadState::Running;
  SetFlags(FLAG_OPEN_FOLDER);

  RunDownloadJob(context, {saveFolder, chosen});

  EXPECT_TRUE(fs::is_directory(Root()));
  EXPECT_EQ(next.OpNames(), (std::vector<std::string>{"BeginDownloadUi", "ShowMessage", "EndDownloadUi"}));
  EXPECT_EQ(next.TextsOf("ShowMessage"), std::vector<std::u16string>{u"请先在相册列表中选择要下载的相册"});
  EXPECT_EQ(RevealProgramText(MSG_NO_ALBUM_CHOSEN), u"请先在相册列表中选择要下载的相册");
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
}

TEST_F(DownloadJobTest, MakeDirTreeCreatesEveryLevel) {
  struct Case {
    std::string given, result;
    bool ok;
  };
  std::ofstream(dir / "file") << "x";
  const std::string d = dir.string();
  const std::vector<Case> cases = {
      {" " + d + "/a/b\t", d + "/a/b/", true},
      {d + "/c/", d + "/c/", true},
      {d + "/a/b/c", d + "/a/b/c/", true},  // levels already there are fine
      {"/", "/", true},
      {d + "/file/x/y", d + "/file/x/y/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    RecordingWindow messages;
    std::u16string path = FromUtf8(c.given);
    EXPECT_EQ(MakeDirTree(path, messages), c.ok);
    EXPECT_EQ(path, FromUtf8(c.result));
    if (c.ok) {
      EXPECT_TRUE(fs::is_directory(ToUtf8(path)));
      EXPECT_EQ(messages.CountOf("ShowMessage"), 0u);
    } else {
      EXPECT_EQ(messages.TextsOf("ShowMessage"), std::vector<std::u16string>{FromUtf8(d + "/file/x")});
    }
  }
}

TEST_F(DownloadJobTest, AnAlbumIsListedDownloadedRecordedAndCorrected) {
  ServePictures(4);
  ListAlbums({u"手机"}, 4);
  saveFolder = FromUtf8((dir / "pics").string());
  SetFlags(FLAG_FIX_FORMAT | FLAG_FIX_ORDER | FLAG_OPEN_FOLDER);

  RunDownloadJob(context, {saveFolder, chosen});

  const fs::path album = Root() / "手机";
  EXPECT_EQ(ReadFile(album / "主图_1.png"), kPng);
  EXPECT_EQ(ReadFile(album / "主图_3.jpg"), kJpeg);  // the skipped piece still takes its number
  EXPECT_EQ(ReadFile(album / "主图_4.png"), kPng);
  EXPECT_EQ(ReadFile(album / "主图_5.jpg"), kJpeg);
  EXPECT_EQ(ReadFile(album / "pic.kvt"), Utf16Le(FromUtf8(server.Url("/n0/1.jpg"))));
  EXPECT_GT(fs::last_write_time(album / "主图_1.png"), fs::last_write_time(album / "主图_3.jpg"));
  EXPECT_GT(fs::last_write_time(album / "主图_4.png"), fs::last_write_time(album / "主图_5.jpg"));

  const std::vector<std::string> ops = window.OpNames();
  const auto at = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
  EXPECT_LT(at("BeginDownloadUi"), at("SetStatusLine"));
  EXPECT_EQ(ops.back(), "OpenFolder");
  EXPECT_EQ(window.TextsOf("OpenFolder"), std::vector<std::u16string>{FromUtf8(album.string() + "/")});
  const std::vector<std::u16string> progress = window.TextsOf("SetProgressLine");
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), u"......");
  EXPECT_NE(std::find(progress.begin(), progress.end(), u"已开始下载图片"), progress.end());
  EXPECT_EQ(progress.back(), u"已下载4/4......");
  EXPECT_EQ(window.TextsOf("SetStatusLine"), std::vector<std::u16string>{u"正在下载第1/1个图集"});
  // The album is over only once the pool has fetched its pictures.
  const std::vector<WindowCall> over = window.CallsOf("ShowJobProgress");
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(over[0].numbers, (std::vector<long long>{0, 1}));
  EXPECT_EQ(over[1].numbers, (std::vector<long long>{1, 1}));
  EXPECT_LT(at("ShowJobProgress"), at("SetStatusLine"));
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
}

TEST_F(DownloadJobTest, ThunderOnlyWritesOneListPerAlbumAndDownloadsNothing) {
  ServePictures(3);
  ListAlbums({u"一", u"二", u"三"}, 3);
  saveFolder = FromUtf8((dir / "pics").string());
  SetFlags(FLAG_THUNDER_ONLY | FLAG_FIX_ORDER);

  RunDownloadJob(context, {saveFolder, chosen});

  std::string lines;
  for (int i : {1, 2, 3}) lines += server.Url("/n0/" + std::to_string(i) + ".jpg") + "\r\n";
  for (const char* name : {"一", "二", "三"}) {
    SCOPED_TRACE(name);
    const fs::path album = Root() / name;
    EXPECT_EQ(ReadFile(album / (std::string(name) + ".lst")), lines);
    EXPECT_FALSE(fs::exists(album / "pic.kvt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 1);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  const std::vector<std::u16string> progress = window.TextsOf("SetProgressLine");
  EXPECT_EQ(std::count(progress.begin(), progress.end(), u"已开始下载图片"), 0);
  EXPECT_EQ(window.OpNames().back(), "EndDownloadUi");
  // The albums over, told as each is: what closing the window asks with.
  std::vector<std::vector<long long>> over;
  for (const WindowCall& call : window.CallsOf("ShowJobProgress")) over.push_back(call.numbers);
  EXPECT_EQ(over, (std::vector<std::vector<long long>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(DownloadJobTest, ThunderListOfALongChineseAlbumNameFitsTheNameLimit) {
  ServePictures(1);
  const std::u16string longName(90, u'长');  // 270 bytes in UTF-8: over the 255-byte limit of a name
  ListAlbums({longName}, 1);
  saveFolder = FromUtf8((dir / "pics").string());
  SetFlags(FLAG_THUNDER_ONLY);

  RunDownloadJob(context, {saveFolder, chosen});

  std::vector<fs::path> lists;
  for (const auto& entry : fs::recursive_directory_iterator(Root()))
    if (entry.path().extension() == ".lst") lists.push_back(entry.path());
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_LE(lists[0].filename().string().size(), 255u);
  EXPECT_EQ(ReadFile(lists[0]), server.Url("/n0/1.jpg") + "\r\n");
}

TEST_F(DownloadJobTest, AStopDuringTheSecondAlbumEndsTheJobThere) {
  ServePictures(3);
  ListAlbums({u"一", u"二", u"三"}, 3);
  saveFolder = FromUtf8((dir / "pics").string());
  SetFlags(FLAG_FIX_FORMAT, 1);
  onRequest = [this](int n) {
    // The button, while the second album's first picture loads.
    if (n == 4) {
      EXPECT_EQ(session.StartDownload(u"", {}), CommandOutcome::StopRequested);
    }
  };

  RunDownloadJob(context, {saveFolder, chosen});

  EXPECT_EQ(server.RequestCount(), 4u);  // nothing started after the stop
  EXPECT_TRUE(fs::exists(Root() / "一" / "pic.kvt"));
  EXPECT_FALSE(fs::exists(Root() / "二" / "pic.kvt"));
  // The picture that was loading is either whole and corrected all the same, or stopped unsaved.
  EXPECT_FALSE(fs::exists(Root() / "二" / "主图_1.jpg"));
  if (fs::exists(Root() / "二" / "主图_1.png")) {
    EXPECT_EQ(ReadFile(Root() / "二" / "主图_1.png"), kPng);
  }
  EXPECT_FALSE(fs::exists(Root() / "二" / ".主图_1.jpg.part"));
  EXPECT_FALSE(fs::exists(Root() / "三"));
  // With several albums in the job, the end of each gallery is a status line, not a box.
  EXPECT_EQ(window.TextsOf("SetStatusLine"),
            (std::vector<std::u16string>{u"正在下载第1/3个图集", u"主图列表已读取完毕", u"正在下载第2/3个图集",
                                         u"主图列表已读取完毕"}));
  EXPECT_EQ(window.OpNames().back(), "EndDownloadUi");
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
}

TEST_F(DownloadJobTest, APoolThatCannotStartIsReportedAndTheJobGoesOn) {
  ServePictures(2);
  ListAlbums({u"一", u"二"}, 2);
  saveFolder = FromUtf8((dir / "pics").string());
  context.startPoolThread = [](std::thread&, std::function<void()>) { return false; };

  RunDownloadJob(context, {saveFolder, chosen});

  const std::vector<std::u16string> messages = window.TextsOf("ShowMessage");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), u"Create thread:DownPicFunc failed."), 2);
  EXPECT_EQ(window.TextsOf("SetStatusLine"), (std::vector<std::u16string>{u"正在下载第1/2个图集", u"主图列表已读取完毕",
                                                                          u"正在下载第2/2个图集", u"主图列表已读取完毕"}));
  EXPECT_FALSE(fs::exists(Root() / "一" / "pic.kvt"));
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(window.OpNames().back(), "EndDownloadUi");
}

}  // namespace
}  // namespace velkado

namespace velkado {
namespace {

// A killed run left temporary files and the history of an older download; one picture now breaks
// off. The leftovers go, the whole pictures take their names, the broken one leaves nothing, the
// old history stays (the missing picture must be fetched again) and the job ends with the count.
TEST_F(DownloadJobTest, LeftoversGoAndAnAlbumWithAFailedPictureKeepsItsOldHistory) {
  ServePictures(3);
  test::ScriptedReply cut;  // announces more than it sends, then closes
  cut.pieces.push_back({test::ReplyHead(200, "OK", "", 5000) + "partial", 0});
  server.Route("/n0/2.jpg", cut);
  ListAlbums({u"一"}, 3);
  saveFolder = FromUtf8((dir / "pics").string());
  const fs::path album = Root() / "一";
  fs::create_directories(album);
  for (const char* name : {".主图_1.jpg.part", ".主图_9.jpg.part", ".pic.kvt.Ab12Cd.part", ".keep", "notes.part"}) {
    std::ofstream(album / name) << "left over";
  }
  std::ofstream(album / "pic.kvt") << "old";

  RunDownloadJob(context, {saveFolder, chosen});

  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(album)) names.insert(entry.path().filename());
  // /n0/2.jpg is the third picture of the page (主图_3).
  EXPECT_EQ(names, (std::set<std::string>{".keep", "notes.part", "pic.kvt", ".unfinished.kvt", "主图_1.jpg", "主图_4.jpg"}));
  EXPECT_EQ(ReadFile(album / "主图_1.jpg"), kPng);
  EXPECT_EQ(ReadFile(album / "pic.kvt"), "old");
  EXPECT_EQ(window.TextsOf("SetStatusLine").back(), u"下载完毕，1张图片下载失败：连接被中断1张");
  EXPECT_EQ(window.CallsOf("SetAlbumNote"),
            (std::vector<test::WindowCall>{{"SetAlbumNote", {u"1张图片下载失败：连接被中断1张"}, {0}}}));
  // Its row follows it: handed over, its three pictures listed, two of them saved.
  EXPECT_EQ(window.ProgressOf(0), (std::vector<AlbumProgress>{{AlbumStage::Waiting},
                                                              {AlbumStage::Downloading, 3},
                                                              {AlbumStage::Failed, 3, 2}}));

  // Once every picture is whole the history is written, and the closing line is the plain one.
  ServePictures(3);
  RecordingWindow next;
  context.AttachWindow(next);
  context.state.downloadState = DownloadState::Running;
  KeepPages();
  server.ResetCounters();
  RunDownloadJob(context, {saveFolder, chosen});
  EXPECT_EQ(ReadFile(album / "主图_3.jpg"), kJpeg);
  EXPECT_EQ(server.RequestCount(), 1u);  // only the picture that failed
  EXPECT_EQ(ReadFile(album / "pic.kvt").size(), 2 * server.Url("/n0/1.jpg").size());
  EXPECT_FALSE(fs::exists(album / ".unfinished.kvt"));
  EXPECT_EQ(next.OpNames().back(), "EndDownloadUi");  // no closing line about failures
  EXPECT_EQ(next.CountOf("SetAlbumNote"), 0u);
  ASSERT_FALSE(next.ProgressOf(0).empty());
  EXPECT_EQ(next.ProgressOf(0).back(), (AlbumProgress{AlbumStage::Done, 3, 3}));
}

}  // namespace
}  // namespace velkado
