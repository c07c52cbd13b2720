// velkado-cli as a user runs it: a separate process in its own working folder, against the
// loopback shop, checked by its exit status, its output and the files it leaves.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "core/settings_history.h"
#include "core/settings_store.h"
#include "core/site_index.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/read_rate_wall.h"
#include "support/workbook_reader.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using test::HttpReply;
using test::LoopbackServer;
using test::ReceivedRequest;
namespace fs = std::filesystem;

using test::ReadFile;

std::string Utf16Le(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

struct Spawned {
  pid_t pid = -1;
  std::string outPath, errPath;
};

// Starts `program` (velkado-cli unless told) in `folder` with a small, fixed environment (no proxy
// from the host) and the `extraEnv` entries; its program folder is `folder`/prog. Its standard
// input is the file `input`, else empty.
Spawned StartCli(const fs::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv = {}, const std::string& program = VELKADO_CLI_PATH,
                 const std::string& input = "/dev/null") {
  Spawned spawned{-1, (folder / "cli.out").string(), (folder / "cli.err").string()};
  std::vector<std::string> argStore = {program};
  // These runs show the program's own page routes: the window program built beside velkado-cli
  // would otherwise read a page that gave no gallery once more in its browser.
  if (std::find(args.begin(), args.end(), "--browser") == args.end()) argStore.insert(argStore.end(), {"--browser", "never"});
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<std::string> envStore = {"PATH=/usr/bin:/bin", "HOME=" + folder.string(),
                                       "XDG_DATA_HOME=" + (folder / "data").string(), "VELKADO_HOME=" + (folder / "prog").string(),
                                       "LANG=C.UTF-8"};
  envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
  // A sanitizer build of velkado-cli honours the same options (and suppressions) as the test.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) envStore.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : argStore) argv.push_back(a.data());
  for (std::string& e : envStore) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  spawned.pid = ::fork();
  if (spawned.pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int out = ::open(spawned.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(spawned.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open(input.c_str(), O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || ::chdir(folder.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  return spawned;
}

Outcome FinishCli(const Spawned& spawned) {
  Outcome outcome;
  int status = 0;
  if (spawned.pid > 0 && ::waitpid(spawned.pid, &status, 0) == spawned.pid && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  outcome.out = ReadFile(spawned.outPath);
  outcome.err = ReadFile(spawned.errPath);
  fs::remove(spawned.outPath);
  fs::remove(spawned.errPath);
  return outcome;
}

Outcome RunCli(const fs::path& folder, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv = {}) {
  return FinishCli(StartCli(folder, args, extraEnv));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Every name in `folder`, hidden ones included.
std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// One gallery picture: the fixture file and the name the shop serves it under (some lie).
struct ShopPicture {
  std::string fixture, served;
};

const std::vector<ShopPicture> kGallery = {
    {"picture1.jpg", "picture1.jpg"},   {"picture2.png", "picture2.jpg"},   {"picture3.gif", "picture3.jpg"},
    {"picture4.jpg", "picture4.png"},   {"picture5.png", "picture5.png"},   {"picture6.gif", "picture6.gif"},
    {"picture7.jpg", "picture7.jpg"},   {"picture8.png", "picture8.gif"},   {"picture9.gif", "picture9.gif"},
    {"picture10.jpg", "picture10.jpg"}, {"picture11.png", "picture11.png"}, {"picture12.gif", "picture12.gif"},
};
const std::vector<ShopPicture> kAddedLater = {{"picture13.png", "picture13.jpg"}, {"picture14.png", "picture14.png"}};

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    char pattern[] = "/tmp/velkado_cli_XXXXXX";
    work = mkdtemp(pattern);
    // The program folder is not the working folder, as with a desktop install.
    fs::create_directory(work / "prog");
    for (const std::vector<ShopPicture>* list : {&kGallery, &kAddedLater}) {
      for (const ShopPicture& picture : *list) {
        const std::string bytes = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / picture.fixture);
        server.RouteHandler(PicturePath(picture, "n0"), [this, bytes](const ReceivedRequest&) {
          pictures.Enter();
          std::this_thread::sleep_for(100ms);
          pictures.Leave();
          return HttpReply(200, "OK", bytes, "Content-Type: image/jpeg\r\n");
        });
      }
    }
  }
  ~CliTest() override { fs::remove_all(work); }

  static std::string PicturePath(const ShopPicture& picture, const std::string& size) {
    return "/" + size + "/jfs/t1/" + picture.served;
  }

  // The product page, in GBK as the shop sends it, with its gallery strip.
  void ServeProduct(const std::vector<ShopPicture>& gallery) {
    std::string page =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head><body>"
        "<div id=\"product-intro\"><h1>" +
        ToGbk(u"测试相机") +
        "</h1>"
        "<div class=\"spec-items\"><ul>";
    for (const ShopPicture& picture : gallery) {
      page += "<li><img alt=\"\" src=\"" + server.Url(PicturePath(picture, "n5")) + "\" width=\"50\"></li>";
    }
    page += "</ul></div></div></body></html>";
    server.Route(kProductPath, HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n"));
  }

  void WriteSettings(std::uint16_t flags, std::uint8_t nameBase, const std::u16string& folderHistory = u"",
                     std::uint8_t threads = 3, const fs::path& programFolder = {}) {
    SettingsStore settings;
    settings.LoadSettings(FromUtf8((programFolder.empty() ? work / "prog" : programFolder).string() + "/"));
    settings.Change([&](Settings& s) {
      s.downloadLimits[SITE_JD].threadCount = threads;
      s.namingRules[SITE_JD].saveFlags = flags;
      s.namingRules[SITE_JD].nameBase = nameBase;
      SetFixedText(s.folderHistory[0], folderHistory);
    });
    settings.SaveSettings();
  }

  std::string Address() const { return server.Url(kProductPath); }

  std::size_t PictureRequests() const {
    std::size_t count = 0;
    for (const ReceivedRequest& request : server.Requests()) count += request.target.rfind("/n0/", 0) == 0 ? 1 : 0;
    return count;
  }

  // Requests being answered at the same moment, and the most there were.
  struct InFlight {
    std::atomic<int> now{0}, peak{0};
    void Enter() {
      const int n = ++now;
      int seen = peak.load();
      while (n > seen && !peak.compare_exchange_weak(seen, n)) {
      }
    }
    void Leave() { --now; }
  };

  static constexpr char kProductPath[] = "/item.jd.com/100012043978.html";
  fs::path work;
  LoopbackServer server;
  InFlight pictures;
};

TEST_F(CliTest, AProductIsDownloadedCorrectedAndLaterOnlyItsNewPictures) {
  ServeProduct(kGallery);
  // Without "下载无水印原图" the shop is asked for the "/n0/" form alone, as the window would.
  WriteSettings(FLAG_FIX_FORMAT | FLAG_FIX_ORDER | FLAG_OPEN_FOLDER | FLAG_NO_ORIGINALS, 2);
  const fs::path album = work / "save" / "京东" / "测试相机";

  const auto before = std::chrono::system_clock::now();
  const Outcome first = RunCli(work, {"--no-sheet", Address(), (work / "save").string()});

  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_EQ(PictureRequests(), 12u);
  EXPECT_EQ(server.RequestCount(), 13u);  // the page and the twelve, no original
  EXPECT_EQ(pictures.peak, 3);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(album)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"pic.kvt"};
  for (const ShopPicture& picture : kGallery) expected.push_back(picture.fixture);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  // The bytes as served, each under the extension its content shows, stamped a minute apart in gallery order.
  struct stat newest {};
  ASSERT_EQ(::stat((album / kGallery[0].fixture).c_str(), &newest), 0);
  EXPECT_GE(newest.st_mtime, std::chrono::system_clock::to_time_t(before));
  for (std::size_t i = 0; i < kGallery.size(); ++i) {
    SCOPED_TRACE(kGallery[i].fixture);
    EXPECT_EQ(ReadFile(album / kGallery[i].fixture),
              ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / kGallery[i].fixture));
    struct stat info {};
    ASSERT_EQ(::stat((album / kGallery[i].fixture).c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, newest.st_mtime - 60 * static_cast<long>(i));
  }
  EXPECT_EQ(ReadFile(album / "pic.kvt"), Utf16Le(server.Url(PicturePath(kGallery[0], "n0"))));
  const std::vector<std::string> lines = Lines(first.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "下载完毕");
  EXPECT_EQ(lines.back(), album.string() + "/");  // the folder it would open
  EXPECT_NE(std::find(lines.begin(), lines.end(), "已下载12/12......"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "获取相册列表完成，共1个"), lines.end());
  EXPECT_EQ(ReadFile(work / "prog" / "soft.dat").size(), 19872u);

  // Two pictures are added in front of the gallery; with the skip option only they are fetched.
  std::vector<ShopPicture> grown = kAddedLater;
  grown.insert(grown.end(), kGallery.begin(), kGallery.end());
  ServeProduct(grown);
  WriteSettings(FLAG_FIX_FORMAT | FLAG_FIX_ORDER | FLAG_SKIP_DOWNLOADED | FLAG_NO_ORIGINALS, 2);
  server.ResetCounters();

  const Outcome second = RunCli(work, {"--no-sheet", Address(), (work / "save").string()});

  ASSERT_EQ(second.status, 0) << second.out << second.err;
  EXPECT_EQ(PictureRequests(), 2u);
  EXPECT_EQ(ReadFile(album / "picture13.png"), ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture13.png"));
  EXPECT_EQ(ReadFile(album / "picture14.png"), ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture14.png"));
  EXPECT_FALSE(fs::exists(album / "picture13.jpg"));
  EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 15);
  EXPECT_EQ(ReadFile(album / "pic.kvt"), Utf16Le(server.Url(PicturePath(kAddedLater[0], "n0"))));
  EXPECT_NE(second.out.find("已下载2/2......"), std::string::npos);
}

TEST_F(CliTest, CommandLineAndHelp) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string outHas, errHas;
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: velkado-cli [OPTIONS] ADDRESS... [SAVE_FOLDER]", ""},
      {{"-h"}, 0, "--only-main         each product's own gallery only, for this run", ""},
      {{"--version"}, 0, "velkado-cli 14.05.13.01\nservice: none\n", ""},
      {{}, 2, "", "missing ADDRESS"},
      {{"a", "b", "c"}, 2, "", "too many arguments"},
      {{"--bogus", "http://item.jd.com/1.html"}, 2, "", "unknown option: --bogus"},
      {{"--only-main"}, 2, "", "missing ADDRESS"},
      {{"--only-main", "a", "b", "c"}, 2, "", "too many arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    const Outcome outcome = RunCli(work, c.args);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_NE(outcome.out.find(c.outHas), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.err.find(c.errHas), std::string::npos) << outcome.err;
    EXPECT_EQ(c.status == 2, outcome.out.empty());
  }
  EXPECT_FALSE(fs::exists(work / "prog" / "soft.dat"));  // none of these is a run

  // The start-up service in use: the program folder's file, unless the variable is set.
  fs::create_directories(work / "prog");
  std::ofstream(work / "prog" / "service.conf") << "# ours\r\nhttps://cfg.example.org/a.htm\r\nftp://cfg.example.org/\n";
  const auto serviceLine = [&](const std::vector<std::string>& env) {
    const std::string out = RunCli(work, {"--version"}, env).out;
    const std::size_t at = out.find("\nservice:");
    return at == std::string::npos ? out : out.substr(at + 1);
  };
  EXPECT_EQ(serviceLine({}), "service: https://cfg.example.org/a.htm\n");
  EXPECT_EQ(serviceLine({"VELKADO_SERVICE=http://b.example.org/c  http://d.example.org/"}),
            "service: http://b.example.org/c http://d.example.org/\n");
  EXPECT_EQ(serviceLine({"VELKADO_SERVICE="}), "service: none\n");
}

TEST_F(CliTest, NoAlbumOrNoJobGivesOne) {
  ServeProduct(kGallery);
  std::ofstream(work / "afile") << "x";
  server.Route("/item.jd.com/untitled.html", HttpReply(200, "OK", "<html><body>no title here</body></html>"));
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string errHas;
  };
  const std::vector<Case> cases = {
      {"another site", {server.Url("/www.example.com/a.html")}, ""},
      {"a page without a title", {server.Url("/item.jd.com/untitled.html")}, ""},
      {"save folder under a file", {Address(), (work / "afile" / "pics").string()}, "请检测设置的保存路径是否有误"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunCli(work, c.args);
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find(c.errHas), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out.find("下载完毕"), std::string::npos);
  }
  EXPECT_EQ(PictureRequests(), 0u);
  EXPECT_EQ(ReadFile(work / "prog" / "soft.dat").size(), 19872u);  // made on the first run
}

TEST_F(CliTest, TheSaveFolderDefaultsToTheNewestHistoryEntryElseTheWorkingFolder) {
  const std::vector<ShopPicture> one = {kGallery[0]};
  ServeProduct(one);
  struct Case {
    std::u16string history;
    fs::path album;
  };
  const std::vector<Case> cases = {
      {u"", work / "京东" / "测试相机"},
      {FromUtf8((work / "chosen").string()), work / "chosen" / "京东" / "测试相机"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.history));
    WriteSettings(0, 0, c.history);
    const Outcome outcome = RunCli(work, {Address()});
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_EQ(ReadFile(c.album / "主图_1.jpg"), ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg"));
  }
}

// A folder named on the command line is a choice, kept as the window keeps a chosen one: whole,
// ending with "/", newest first; so a later run without one, and the window, take it.
TEST_F(CliTest, ANamedSaveFolderBecomesTheNewestHistoryEntry) {
  ServeProduct({kGallery[0]});
  WriteSettings(0, 0, FromUtf8((work / "older").string() + "/"));
  const Outcome named = RunCli(work, {Address(), "picked"});
  EXPECT_EQ(named.status, 0) << named.out << named.err;
  EXPECT_TRUE(fs::exists(work / "picked" / "京东" / "测试相机" / "主图_1.jpg"));

  SettingsStore settings;
  settings.LoadSettings(FromUtf8((work / "prog").string() + "/"));
  const auto history = settings.History(kFolderHistoryList);
  EXPECT_EQ(ToUtf8(history[0]), (work / "picked").string() + "/");
  EXPECT_EQ(ToUtf8(history[1]), (work / "older").string() + "/");

  fs::remove_all(work / "picked");
  const Outcome later = RunCli(work, {Address()});
  EXPECT_EQ(later.status, 0) << later.out << later.err;
  EXPECT_TRUE(fs::exists(work / "picked" / "京东" / "测试相机" / "主图_1.jpg"));
}

// Every http and https request of the program goes to the loopback server, which then sees the
// real addresses.
std::vector<std::string> ThroughProxy(const LoopbackServer& server) {
  return {"http_proxy=" + server.Url(""), "https_proxy=" + server.Url("")};
}

using test::ClosedPortUrl;

// The saved real pages, each at its own address: every gallery picture is fetched at full size.
// (The product's own gallery alone: its other sets are shown by the next test.)
TEST_F(CliTest, EverySavedRealPageIsDownloadedAtFullSize) {
  struct Page {
    std::string fixture, address, headers;
    std::string album;
    std::vector<std::string> pictures;  // full-size addresses
  };
  std::vector<Page> pages = {
      {"jd-2014-product-dom.gbk.html",
       "http://item.jd.com/917461.html",
       "Content-Type: text/html; charset=gbk\r\n",
       "华为 P6-C00 电信3G手机（白色） CDMA2000GSM 双卡双待双通",
       {"http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAFYivIKbnYAAAfGwFZcDAAAVii434.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAD0YG1Yo9QAAAfGwFk1McAAPR4755.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOEIAAAAAACcLvPsg0EAAAfGwGeALYAAJxG351.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOEIAAAAAADE-m_9jBwAAAfGwGTdPEAAMUS322.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOIIAAAAAAB244MJopIAAAfGwGyDY4AAHb7782.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhVVHIFOEIAAAAAAEsaBRdT6kAAAfGwGJ2KIAASyA111.jpg"}},
      {"jd-2018-product.html",
       "http://item.jd.com/3888216.html",
       "Content-Type: text/html\r\n",
       "【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待",
       {"http://img11.360buyimg.com/n0/jfs/t3637/275/652996370/280419/2a134044/58105e15N75fb0595.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3697/87/647818434/172938/25a798fe/58105e19N58917f62.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3364/209/682238813/177412/e0a59882/58105e1cNfab816f2.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3346/108/621106249/149901/27cda576/58105e1fN440cf37a.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3568/33/645616471/141345/6613a544/58105e22Ncf939ce4.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3451/292/636496916/239681/37f48c17/58105e34Naab1186c.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3427/233/660473690/178101/ac72933d/58105e38N5fee2bf5.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3766/68/687577971/180767/1d7762f3/58105e3bN2c1c857e.jpg"}},
      {"jd-2024-product.html",
       "http://item.jd.com/10048683391525.html",
       "Content-Type: text/html; charset=utf-8\r\n",
       "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41",
       {"http://img10.360buyimg.com/n0/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/99318/17/29244/79150/6281fc6cE364fb0b2/bcb138af97ba62b5.jpg"}},
  };
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  for (Page& page : pages) {
    SCOPED_TRACE(page.fixture);
    server.Route(
        page.address,
        HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / page.fixture), page.headers));
    // With the first run's settings the unwatermarked originals of "jfs/" pictures are fetched.
    for (std::string& picture : page.pictures) {
      const std::size_t sized = picture.find("/n0/jfs/");
      if (sized != std::string::npos) picture.replace(sized, 4, "/sku/");
      server.Route(picture, HttpReply(200, "OK", jpeg));
    }
    server.ResetCounters();
    const Outcome outcome = RunCli(work, {"--only-main", page.address, (work / "save").string()}, ThroughProxy(server));

    ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    std::vector<std::string> asked;
    for (const ReceivedRequest& request : server.Requests()) {
      if (request.target != page.address) asked.push_back(request.target);
    }
    std::vector<std::string> expected = page.pictures;
    std::sort(asked.begin(), asked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(asked, expected);
    const fs::path album = work / "save" / "京东" / page.album;
    for (std::size_t i = 1; i <= page.pictures.size(); ++i) {
      EXPECT_EQ(ReadFile(album / ("主图_" + std::to_string(i) + ".jpg")), jpeg) << i;
    }
    EXPECT_EQ(outcome.err.find("读取商品页面失败"), std::string::npos) << outcome.err;
  }
}

// One address gives every album of the product: each printed as it is listed, all downloaded.
// --only-main gives the product's own album alone for that run and leaves soft.dat as it was.
TEST_F(CliTest, EveryAlbumOfTheProductIsPrintedAndDownloaded) {
  const std::string address = "http://item.jd.com/3888216.html";
  const std::string title = "【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待";
  server.Route(address, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-2018-product.html"),
                                  "Content-Type: text/html\r\n"));
  for (const std::string sku : {"3458011", "5305784"}) {
    server.Route("http://item.jd.com/" + sku + ".html",
                 HttpReply(200, "OK",
                           "<div class=\"sku-name\">c</div><div class=\"spec-items\"><ul class=\"lh\"><li><img src='"
                           "//img11.360buyimg.com/n5/jfs/t1/" + sku + ".jpg'></li></ul></div>",
                           "Content-Type: text/html; charset=utf-8\r\n"));
  }
  server.Route("http://cd.jd.com/description/channel?skuId=3888216&mainSkuId=3888216&cdn=2",
               HttpReply(200, "OK", R"({"date":1,"content":"<img src='//img30.360buyimg.com/imgzone/jfs/t1/d.jpg'>"})"));
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  server.SetFallback([jpeg](const ReceivedRequest& request) {
    return request.target.find("360buyimg.com/") != std::string::npos ? HttpReply(200, "OK", jpeg)
                                                                        : HttpReply(404, "Not Found", "");
  });
  WriteSettings(FLAG_FIX_ORDER, 0);
  const std::string before = ReadFile(work / "prog" / "soft.dat");

  const Outcome all = RunCli(work, {"--no-sheet", address, (work / "all").string()}, ThroughProxy(server));
  ASSERT_EQ(all.status, 0) << all.out << all.err;
  const std::vector<std::string> albums = {title, "【灰色】" + title, "【白色】" + title, "【详情】" + title};
  for (std::size_t i = 0; i < albums.size(); ++i) {
    EXPECT_NE(all.out.find("相册" + std::to_string(i + 1) + "：" + albums[i] + "\n"), std::string::npos) << all.out;
  }
  EXPECT_EQ(all.out.find("相册5："), std::string::npos);
  const fs::path root = work / "all" / "京东";
  EXPECT_EQ(ReadFile(root / title / "主图_8.jpg"), jpeg);
  EXPECT_EQ(ReadFile(root / ("【灰色】" + title) / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(root / ("【白色】" + title) / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(root / ("【详情】" + title) / "详情图_1.jpg"), jpeg);
  // Several albums: the end of each gallery is a line of the output, not a message of its own.
  EXPECT_EQ(all.err.find("主图列表已读取完毕"), std::string::npos) << all.err;

  const Outcome main = RunCli(work, {"--no-sheet", "--only-main", address, (work / "main").string()}, ThroughProxy(server));
  ASSERT_EQ(main.status, 0) << main.out << main.err;
  EXPECT_NE(main.out.find("相册1：" + title + "\n"), std::string::npos) << main.out;
  EXPECT_EQ(main.out.find("相册2："), std::string::npos) << main.out;
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(work / "main" / "京东")) {
    if (entry.is_directory()) folders.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(folders, std::vector<std::string>{title});
  // Only the folder history moved (the save folders given); the options are as they were.
  const std::string after = ReadFile(work / "prog" / "soft.dat");
  ASSERT_EQ(after.size(), before.size());
  constexpr std::size_t kJdFlags = 192 + SITE_JD * 484 + 480;
  EXPECT_EQ(after.substr(0, 11808), before.substr(0, 11808));  // the address history moves
  EXPECT_EQ(after.substr(kJdFlags, 2), std::string("\x02\x00", 2));

  // In a list the colours' pages are read by the download, which runs while the list is read: the
  // same albums as one product at a time, the next product's after them.
  const Outcome list = RunCli(work, {address, "http://item.jd.com/5305784.html", (work / "list").string()},
                              ThroughProxy(server));
  ASSERT_EQ(list.status, 0) << list.out << list.err;
  const fs::path listRoot = work / "list" / "京东";
  EXPECT_EQ(ReadFile(listRoot / title / "主图_8.jpg"), jpeg);
  EXPECT_EQ(ReadFile(listRoot / ("【灰色】" + title) / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(listRoot / ("【白色】" + title) / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(listRoot / ("【详情】" + title) / "详情图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(listRoot / "c" / "主图_1.jpg"), jpeg);
  EXPECT_NE(list.out.find("共2个商品：成功2个，失败0个"), std::string::npos) << list.out;

  // One folder per product: the gallery's folder holds the other albums, the workbook's links
  // reach the files in them, and soft.dat keeps its option off.
  const Outcome nested = RunCli(work, {"--product-folders", address, (work / "nested").string()}, ThroughProxy(server));
  ASSERT_EQ(nested.status, 0) << nested.out << nested.err;
  const fs::path product = work / "nested" / "京东" / title;
  EXPECT_EQ(ReadFile(product / "主图_8.jpg"), jpeg);
  EXPECT_EQ(ReadFile(product / "灰色" / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(product / "白色" / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(product / "详情" / "详情图_1.jpg"), jpeg);
  std::vector<std::string> productFolders;
  for (const auto& entry : fs::directory_iterator(work / "nested" / "京东")) {
    if (entry.is_directory()) productFolders.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(productFolders, std::vector<std::string>{title});
  std::string sheets;
  for (const auto& entry : fs::directory_iterator(work / "nested" / "京东")) {
    if (entry.path().extension() != ".xlsx") continue;
    const auto files = test::ReadZip(entry.path().string());
    ASSERT_TRUE(files);
    for (const auto& [name, bytes] : *files) {
      if (name.starts_with("xl/worksheets/")) sheets += bytes;
    }
  }
  EXPECT_NE(sheets.find(title + "/灰色/主图_1.jpg"), std::string::npos);
  EXPECT_NE(sheets.find(title + "/详情/详情图_1.jpg"), std::string::npos);
  EXPECT_EQ(ReadFile(work / "prog" / "soft.dat").at(19818), '\0');
}

// A picture is saved only when its reply is 2xx and a picture: an error page, a data reply or a
// refusal is a failed picture with its reason, leaves no file and no history, and the next run
// into the same folder fetches only the pictures that failed.
TEST_F(CliTest, APictureThatCouldNotBeFetchedIsNeverSavedAndTheNextRunFetchesOnlyIt) {
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  const std::string png = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture2.png");
  const test::ScriptedReply notFound = HttpReply(404, "Not Found", "<html><body>404</body></html>", "Content-Type: text/html\r\n");
  const test::ScriptedReply errorPage =
      HttpReply(200, "OK", "\r\n<!DOCTYPE html><html><body>图片不存在</body></html>", "Content-Type: text/html\r\n");
  const test::ScriptedReply jsonError = HttpReply(200, "OK", R"({"code":404,"msg":"not found"})", "Content-Type: application/json\r\n");
  struct Case {
    std::string name;
    test::ScriptedReply original, fallback;  // the "/sku/" and the "/n0/" address
    std::string saved;             // the file it leaves, empty for none
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"404 with an HTML body on both addresses", notFound, notFound, "", ""},
      {"403 on the original, 200 on /n0/", HttpReply(403, "Forbidden", "<html>403</html>"),
       HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"), "主图_2.jpg", jpeg},
      {"200 with text/html and an HTML body", errorPage, errorPage, "", ""},
      {"200 with a JSON error body", jsonError, jsonError, "", ""},
      {"200 with image/jpeg and a real JPEG", HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"), notFound,
       "主图_5.jpg", jpeg},
      {"a PNG at a .jpg address", HttpReply(200, "OK", png, "Content-Type: image/jpeg\r\n"), notFound, "主图_6.png", png},
  };
  const auto picture = [](const std::string& size, std::size_t i) {
    return "/" + size + "/jfs/t1/p" + std::to_string(i + 1) + ".jpg";
  };
  std::string page = "<html><div id=\"product-intro\"><h1>测试相机</h1><div class=\"spec-items\"><ul>";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    page += "<li><img src=\"" + server.Url(picture("n5", i)) + "\"></li>";
    server.Route(picture("sku", i), cases[i].original);
    server.Route(picture("n0", i), cases[i].fallback);
  }
  server.Route(kProductPath, HttpReply(200, "OK", page + "</ul></div></html>", "Content-Type: text/html; charset=utf-8\r\n"));
  WriteSettings(FLAG_FIX_FORMAT, 0, u"", 1);  // one at a time: the reasons come in gallery order
  const fs::path album = work / "save" / "京东" / "测试相机";
  const auto pictureRequests = [&] {
    std::vector<std::string> targets;
    for (const ReceivedRequest& request : server.Requests()) {
      if (request.target.find("/jfs/") != std::string::npos) targets.push_back(request.target);
    }
    return targets;
  };
  const std::string failures = "3张图片下载失败：服务器回答 HTTP 404 1张，不是图片2张";

  const Outcome first = RunCli(work, {"--no-sheet", Address(), (work / "save").string()});

  EXPECT_EQ(first.status, 3) << first.out << first.err;
  std::set<std::string> expected = {".unfinished.kvt"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.saved.empty()) continue;
    expected.insert(c.saved);
    EXPECT_EQ(ReadFile(album / c.saved), c.bytes);
  }
  EXPECT_EQ(NamesIn(album), expected);  // no error page, no history, no temporary file
  const std::vector<std::string> lines = Lines(first.out);
  const auto has = [](const std::vector<std::string>& all, const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
  };
  EXPECT_TRUE(has(lines, "下载完毕，" + failures)) << first.out;
  EXPECT_TRUE(has(lines, "相册1：测试相机 … " + failures)) << first.out;
  // The fallback is asked only after an original that gave no picture.
  EXPECT_EQ(pictureRequests(), (std::vector<std::string>{picture("sku", 0), picture("n0", 0), picture("sku", 1),
                                                          picture("n0", 1), picture("sku", 2), picture("n0", 2),
                                                          picture("sku", 3), picture("n0", 3), picture("sku", 4),
                                                          picture("sku", 5)}));

  // The shop has the three pictures again: the next run fetches them and nothing else.
  for (const std::size_t i : {0u, 2u, 3u}) server.Route(picture("sku", i), HttpReply(200, "OK", jpeg));
  server.ResetCounters();

  const Outcome again = RunCli(work, {"--no-sheet", Address(), (work / "save").string()});

  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(pictureRequests(), (std::vector<std::string>{picture("sku", 0), picture("sku", 2), picture("sku", 3)}));
  EXPECT_EQ(NamesIn(album), (std::set<std::string>{"pic.kvt", "主图_1.jpg", "主图_2.jpg", "主图_3.jpg", "主图_4.jpg",
                                                   "主图_5.jpg", "主图_6.png"}));
  EXPECT_EQ(ReadFile(album / "主图_6.png"), png);
  EXPECT_EQ(ReadFile(album / "主图_1.jpg"), jpeg);
  EXPECT_EQ(ReadFile(album / "pic.kvt"), Utf16Le(server.Url(picture("sku", 0))));
  EXPECT_EQ(again.out.find("失败"), std::string::npos) << again.out;

  // A job that saved nothing at all is no success.
  server.Route(picture("sku", 0), notFound);
  const std::string lonePage = "<html><div id=\"product-intro\"><h1>没有图片</h1><div class=\"spec-items\"><ul><li><img src=\"" +
                               server.Url(picture("n5", 0)) + "\"></li></ul></div></html>";
  server.Route("/item.jd.com/200.html", HttpReply(200, "OK", lonePage, "Content-Type: text/html; charset=utf-8\r\n"));

  const Outcome none = RunCli(work, {"--no-sheet", server.Url("/item.jd.com/200.html"), (work / "none").string()});

  EXPECT_EQ(none.status, 1) << none.out << none.err;
  EXPECT_TRUE(has(Lines(none.out), "下载完毕，1张图片下载失败：服务器回答 HTTP 404 1张")) << none.out;
  EXPECT_EQ(NamesIn(work / "none" / "京东" / "没有图片"), std::set<std::string>{});
}

// The product workbook comes after every run, whatever the window's option says, and is named at
// the end; --sheet chooses its file, --no-sheet leaves it out.
TEST_F(CliTest, TheWorkbookIsWrittenNamedAndLeftOutOnRequest) {
  ServeProduct(kGallery);
  WriteSettings(FLAG_NO_ORIGINALS | FLAG_NO_PRODUCT_SHEET, 2);
  const auto workbooks = [](const fs::path& site) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(site)) {
      if (!entry.is_directory()) found.push_back(entry.path());
    }
    return found;
  };
  const auto has = [](const Outcome& outcome, const std::string& line) {
    const std::vector<std::string> lines = Lines(outcome.out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };

  const Outcome dated = RunCli(work, {Address(), (work / "save").string()});
  ASSERT_EQ(dated.status, 0) << dated.out << dated.err;
  const std::vector<fs::path> made = workbooks(work / "save" / "京东");
  ASSERT_EQ(made.size(), 1u);
  const std::string name = made[0].filename().string();
  EXPECT_TRUE(name.starts_with("商品表-") && name.ends_with(".xlsx")) << name;
  EXPECT_TRUE(has(dated, "下载完毕，商品表：" + name)) << dated.out;
  EXPECT_TRUE(has(dated, "商品表：" + made[0].string())) << dated.out;
  const std::optional<test::Workbook> book = test::ReadWorkbook(made[0].string());
  ASSERT_TRUE(book);
  ASSERT_NE(book->Sheet("商品"), nullptr);
  EXPECT_EQ(book->Sheet("商品")->At("C2"), "测试相机");
  EXPECT_EQ(book->Sheet("商品")->At("H2"), std::to_string(kGallery.size()));
  EXPECT_EQ(book->Sheet("商品")->At("N2"), "完成");
  EXPECT_EQ(book->Sheet("图片")->RowCount(), kGallery.size() + 1);
  EXPECT_EQ(book->Sheet("图片")->pictureCells.size(), kGallery.size());

  // A name of one's own, relative to the working folder.
  const Outcome named = RunCli(work, {"--sheet", "清单.xlsx", Address(), (work / "named").string()});
  ASSERT_EQ(named.status, 0) << named.out << named.err;
  EXPECT_TRUE(has(named, "商品表：" + (work / "清单.xlsx").string())) << named.out;
  EXPECT_TRUE(test::ReadWorkbook((work / "清单.xlsx").string()));
  EXPECT_TRUE(workbooks(work / "named" / "京东").empty());

  const Outcome none = RunCli(work, {"--no-sheet", Address(), (work / "none").string()});
  ASSERT_EQ(none.status, 0) << none.out << none.err;
  EXPECT_TRUE(workbooks(work / "none" / "京东").empty());
  EXPECT_EQ(none.out.find("商品表"), std::string::npos) << none.out;

  const Outcome both = RunCli(work, {"--no-sheet", "--sheet", "x.xlsx", Address()});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--no-sheet and --sheet exclude each other"), std::string::npos) << both.err;
}

// Why nothing was listed goes to standard error; the count stays on standard output.
TEST_F(CliTest, AFailedReadSaysWhyOnStandardError) {
  server.Route("/item.jd.com/gone.html", HttpReply(404, "Not Found", "<html><body>not here</body></html>"));
  server.Route("http://item.jd.com/100012345678.html", test::Redirect(302, "http://passport.jd.com/uc/login"));
  server.Route("http://passport.jd.com/uc/login", HttpReply(200, "OK", "<html><title>login</title></html>"));
  struct Case {
    const char* label;
    std::string address;
    bool throughProxy;
    std::vector<std::string> errHas;
  };
  const std::vector<Case> cases = {
      {"refused connection", ClosedPortUrl("/item.jd.com/1.html"), false, {"读取商品页面失败：127.0.0.1 拒绝连接"}},
      {"error page", server.Url("/item.jd.com/gone.html"), false, {"读取商品页面失败：服务器回答 HTTP 404 Not Found"}},
      {"login page",
       "http://item.jd.com/100012345678.html",
       true,
       {"读取商品页面失败：京东要求先登录", "京东要求登录/验证：http://passport.jd.com/uc/login\n", "“登录 → 京东”",
        "velkado-cli 与窗口共用这一登录"}},
      // Accepted and fetched over TLS, through a proxy that offers no tunnel.
      {"https phone address", "https://item.m.jd.com/product/100012345678.html", true, {"读取商品页面失败："}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome outcome =
        RunCli(work, {c.address}, c.throughProxy ? ThroughProxy(server) : std::vector<std::string>{});
    EXPECT_EQ(outcome.status, 1);
    for (const std::string& text : c.errHas) EXPECT_NE(outcome.err.find(text), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.out.find("获取相册列表完成，共0个\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("读取商品页面失败"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.err.find("请输入完整的京东商品网址"), std::string::npos) << outcome.err;
  }
}

// JD as it serves in 2026: the desktop page is a home-page shell and the phone page has the
// product; when both are walled nothing is listed and the wall is named.
TEST_F(CliTest, TheShellIsPassedByThePhonePageAndWallsAreNamed) {
  constexpr char kDesktop[] = "http://item.jd.com/10048683391525.html";
  constexpr char kPhone[] = "http://item.m.jd.com/product/10048683391525.html";
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  const std::vector<std::string> gallery = {
      "http://img14.360buyimg.com/n0/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
      "http://img14.360buyimg.com/n0/jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg",
      "http://img14.360buyimg.com/n0/jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg",
      "http://img14.360buyimg.com/n0/jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg",
      "http://img14.360buyimg.com/n0/jfs/t1/99318/17/29244/79150/6281fc6cE364fb0b2/bcb138af97ba62b5.jpg",
  };
  const std::string html = "Content-Type: text/html; charset=utf-8\r\n";
  server.Route(kDesktop, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_home_shell.html"), html));
  server.Route(kPhone, HttpReply(200, "OK",
                                 ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-phone-2026-reconstructed.html"),
                                 html));
  for (const std::string& picture : gallery) server.Route(picture, HttpReply(200, "OK", jpeg));
  const Outcome read = RunCli(work, {kDesktop, (work / "save").string()}, ThroughProxy(server));

  ASSERT_EQ(read.status, 0) << read.out << read.err;
  const fs::path album = work / "save" / "京东" / "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41";
  for (std::size_t i = 1; i <= gallery.size(); ++i) {
    EXPECT_EQ(ReadFile(album / ("主图_" + std::to_string(i) + ".jpg")), jpeg) << i;
  }
  EXPECT_EQ(read.err.find("读取商品页面失败"), std::string::npos) << read.err;

  constexpr char kRisk[] = "http://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=x";
  server.Route(kDesktop, test::Redirect(302, kRisk));
  server.Route(kRisk, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html"), html));
  server.Route(kPhone, test::Redirect(302, kRisk));
  const Outcome walled = RunCli(work, {kDesktop}, ThroughProxy(server));

  EXPECT_EQ(walled.status, 1);
  for (const std::string& text : {std::string("读取商品页面失败：京东要求先完成安全验证"),
                                  "京东要求登录/验证：" + std::string(kRisk) + "\n", std::string("“登录 → 京东”")}) {
    EXPECT_NE(walled.err.find(text), std::string::npos) << walled.err;
  }
  EXPECT_NE(walled.out.find("获取相册列表完成，共0个\n"), std::string::npos) << walled.out;
}

// A list of three products, one of them gone, given in each way a user can: read in order, each
// once, the two good ones downloaded, a line per product, the summary, exit 3; run again, nothing
// is fetched twice.
TEST_F(CliTest, AListOfProductsFromArgumentsAFileOrStandardInput) {
  struct Product {
    std::string sku, title;  // no title: the page answers 404
    int pictures;
  };
  const std::vector<Product> shop = {{"2001", "商品甲", 2}, {"2002", "", 0}, {"2003", "商品乙", 3}};
  const auto page = [](const std::string& sku) { return "http://item.jd.com/" + sku + ".html"; };
  const auto picture = [](const std::string& sku, int k, const std::string& size) {
    return "http://img10.360buyimg.com/" + size + "/c" + sku + "_" + std::to_string(k) + ".jpg";
  };
  for (const Product& product : shop) {
    if (product.title.empty()) {
      server.Route(page(product.sku), HttpReply(404, "Not Found", "<html>gone</html>"));
      continue;
    }
    std::string html = "<html><div id=\"product-intro\"><h1>" + ToGbk(FromUtf8(product.title)) +
                       "</h1><div class=\"spec-items\"><ul>";
    for (int k = 1; k <= product.pictures; ++k) {
      html += "<li><img src=\"" + picture(product.sku, k, "n5") + "\"></li>";
      server.Route(picture(product.sku, k, "n0"), HttpReply(200, "OK", "\xFF\xD8\xFF " + product.sku + std::to_string(k)));
    }
    server.Route(page(product.sku),
                 HttpReply(200, "OK", html + "</ul></div></html>", "Content-Type: text/html; charset=gbk\r\n"));
  }
  WriteSettings(FLAG_SKIP_DOWNLOADED, 0);

  // A file as a chat or a spreadsheet leaves it: share texts, any separators, a product twice.
  const fs::path gbkFile = work / "list-gbk.txt";
  std::ofstream(gbkFile) << ToGbk(u"【京东】商品甲 http://item.jd.com/2001.html 复制打开\r\n"
                                  u"已下架：http://item.jd.com/2002.html，再看看 http://item.jd.com/2001.html\r\n"
                                  u"商品乙\thttp://item.m.jd.com/product/2003.html?from=share\r\n");
  const fs::path utf8File = work / "list-utf8.txt";
  std::ofstream(utf8File) << "http://item.jd.com/2001.html,http://item.jd.com/2002.html;http://item.jd.com/2003.html "
                             "http://item.jd.com/2002.html\n";
  struct Case {
    std::string name;
    std::vector<std::string> args;  // SAVE stands for the save folder
    std::string input = "/dev/null";
  };
  const std::vector<Case> cases = {
      {"arguments and a trailing folder", {page("2001"), page("2002") + " " + page("2001"), page("2003"), "SAVE"}},
      {"a GBK file and -o", {"-i", gbkFile.string(), "-o", "SAVE"}},
      {"standard input", {"--input-file", "-", "SAVE"}, utf8File.string()},
  };
  const auto run = [&](const Case& c, const fs::path& save) {
    std::vector<std::string> args = c.args;
    std::replace(args.begin(), args.end(), std::string("SAVE"), save.string());
    args.insert(args.begin(), "--no-sheet");
    server.ResetCounters();
    return FinishCli(StartCli(work, args, ThroughProxy(server), VELKADO_CLI_PATH, c.input));
  };
  const auto has = [](const Outcome& outcome, const std::string& line) {
    const std::vector<std::string> lines = Lines(outcome.out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  const auto pictureRequests = [&] {
    std::size_t count = 0;
    for (const ReceivedRequest& request : server.Requests()) count += request.target.find("/n0/") != std::string::npos;
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path save = work / ("save-" + std::to_string(&c - cases.data()));

    const Outcome first = run(c, save);

    EXPECT_EQ(first.status, 3) << first.out << first.err;
    EXPECT_TRUE(has(first, "[1/3] 商品甲 … 2张")) << first.out;
    EXPECT_TRUE(has(first, "[2/3] http://item.jd.com/2002.html … 读取商品页面失败：服务器回答 HTTP 404 Not Found"));
    EXPECT_TRUE(has(first, "[3/3] 商品乙 … 3张")) << first.out;
    EXPECT_TRUE(has(first, "共3个商品：成功2个，失败1个")) << first.out;
    EXPECT_TRUE(has(first, "失败：http://item.jd.com/2002.html … 读取商品页面失败：服务器回答 HTTP 404 Not Found"));
    EXPECT_TRUE(has(first, "图片：新下载5张，已有0张（下载记录跳过），失败0张")) << first.out;
    EXPECT_EQ(pictureRequests(), 5u);
    std::set<std::string> albums;
    for (const fs::directory_entry& entry : fs::directory_iterator(save / "京东")) {
      if (entry.is_directory()) albums.insert(entry.path().filename());
    }
    EXPECT_TRUE(fs::is_regular_file(save / "京东" / "商品记录.tsv"));
    EXPECT_EQ(albums, (std::set<std::string>{"商品甲", "商品乙"}));
    for (const Product& product : shop) {
      for (int k = 1; k <= product.pictures; ++k) {
        EXPECT_EQ(ReadFile(save / "京东" / product.title / ("主图_" + std::to_string(k) + ".jpg")),
                  "\xFF\xD8\xFF " + product.sku + std::to_string(k));
      }
    }
  }

  // The same list into the same folder again: the products done are not read again, only the
  // gone one is; with --again the pages are read, and still no picture is fetched.
  const Outcome skipped = run(cases[0], work / "save-0");
  EXPECT_EQ(skipped.status, 3) << skipped.out << skipped.err;
  EXPECT_EQ(server.RequestCount(), 1u + 1u);  // the gone one's page and its phone page
  EXPECT_TRUE(has(skipped, "[1/3] http://item.jd.com/2001.html … 已下载，跳过")) << skipped.out;
  EXPECT_TRUE(has(skipped, "共3个商品：成功0个，失败1个，已下载跳过2个")) << skipped.out;

  Case again = cases[0];
  again.args.insert(again.args.begin(), "--again");
  const Outcome reread = run(again, work / "save-0");
  EXPECT_EQ(reread.status, 3) << reread.out << reread.err;
  EXPECT_EQ(pictureRequests(), 0u);
  EXPECT_EQ(server.RequestCount(), 3u + 1u);  // the three pages again (and the gone one's phone page)
  EXPECT_TRUE(has(reread, "图片：新下载0张，已有5张（下载记录跳过），失败0张")) << reread.out;
}


// A shop of N one-picture products, numbered from 4001, whose pages may be walled: each page read
// is timed, and `wallPage` chooses the reply for a product (none: its page).
class ListShop {
 public:
  using WallReply = std::function<std::optional<test::ScriptedReply>(int product)>;

  ListShop(LoopbackServer& server, int count) : server_(server), count_(count) {
    for (int p = 1; p <= count; ++p) {
      server.RouteHandler(Page(p), [this, p](const ReceivedRequest&) {
        {
          std::lock_guard lock(mutex_);
          reads_.push_back({p, std::chrono::steady_clock::now()});
          if (wall_) {
            if (std::optional<test::ScriptedReply> walled = wall_(p)) return *walled;
          }
        }
        const std::string html = "<html><div id=\"product-intro\"><h1>" + Title(p) +
                                 "</h1><div class=\"spec-items\"><ul><li><img src=\"" + Picture(p, "n5") +
                                 "\"></li></ul></div></html>";
        return HttpReply(200, "OK", html, "Content-Type: text/html; charset=utf-8\r\n");
      });
      server.Route(Picture(p, "n0"), HttpReply(200, "OK", "\xFF\xD8\xFF picture " + std::to_string(p)));
    }
  }

  static std::string Sku(int p) { return std::to_string(4000 + p); }
  static std::string Page(int p) { return "http://item.jd.com/" + Sku(p) + ".html"; }
  static std::string Title(int p) { return "商品" + Sku(p); }
  static std::string Picture(int p, const std::string& size) {
    return "http://img10.360buyimg.com/" + size + "/d" + Sku(p) + ".jpg";
  }
  // The list file of products `from` to `to`.
  void WriteList(const fs::path& file, int from, int to) const {
    std::ofstream list(file);
    for (int p = from; p <= to; ++p) list << Page(p) << "\n";
  }
  void SetWall(WallReply wall) {
    std::lock_guard lock(mutex_);
    wall_ = std::move(wall);
  }
  struct Read {
    int product;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<Read> Reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  void ClearReads() {
    std::lock_guard lock(mutex_);
    reads_.clear();
  }
  std::size_t ReadsOf(int product) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(reads_.begin(), reads_.end(), [product](const Read& read) { return read.product == product; }));
  }
  bool Downloaded(const fs::path& save, int p) const {
    return ReadFile(save / "京东" / Title(p) / "主图_1.jpg") == "\xFF\xD8\xFF picture " + std::to_string(p);
  }

 private:
  LoopbackServer& server_;
  const int count_;
  mutable std::mutex mutex_;
  std::vector<Read> reads_;
  WallReply wall_;
};

// Page reads of a list are paced: the first six at once, then one per gap of half to one and a
// half of the gap set (here 0.5 s); the pictures are not. Times are taken where the shop sees the
// reads, so a single gap may stretch or shrink by the way there; the six after the first six do not.
TEST_F(CliTest, AListReadsItsPagesAtThePaceSet) {
  ListShop shop(server, 12);
  const fs::path list = work / "list.txt";
  shop.WriteList(list, 1, 12);

  const Outcome run = RunCli(work, {"--page-gap", "0.5", "-i", list.string(), (work / "save").string()},
                             ThroughProxy(server));

  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::vector<ListShop::Read> reads = shop.Reads();
  ASSERT_EQ(reads.size(), 12u);
  using std::chrono::milliseconds;
  const auto span = [&reads](std::size_t from, std::size_t to) {
    return std::chrono::duration_cast<milliseconds>(reads[to].at - reads[from].at);
  };
  EXPECT_LT(span(0, 5), milliseconds(1000));
  // Six gaps of 250 to 750 ms each.
  EXPECT_GE(span(5, 11), milliseconds(6 * 250 - 100));
  EXPECT_LE(span(5, 11), milliseconds(6 * 750 + 1000));
  for (int p = 1; p <= 12; ++p) EXPECT_TRUE(shop.Downloaded(work / "save", p)) << p;
}

// JD's "too frequent" answer in the middle of a list: the run waits, reads the page again and
// finishes with every product; three walls in a row on one page fail that product only.
TEST_F(CliTest, ATooFrequentWallIsWaitedOutAndTheListFinishes) {
  ListShop shop(server, 10);
  const fs::path list = work / "list.txt";
  shop.WriteList(list, 1, 10);
  test::ReadRateWall rate(4, std::chrono::seconds(2), std::chrono::milliseconds(1500));
  shop.SetWall([&rate](int) -> std::optional<test::ScriptedReply> {
    if (rate.Admit()) return std::nullopt;
    return test::Redirect(302, "http://pc-frequent-pro.pf.jd.com/?reason=403");
  });
  server.Route("http://pc-frequent-pro.pf.jd.com/?reason=403", HttpReply(200, "OK", "<html>访问过于频繁</html>"));

  const Outcome run = RunCli(work, {"--page-gap", "0", "--wall-wait", "2", "-i", list.string(),
                                    (work / "save").string()}, ThroughProxy(server));

  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_GE(rate.Walls(), 1u);
  for (int p = 1; p <= 10; ++p) EXPECT_TRUE(shop.Downloaded(work / "save", p)) << p;
  EXPECT_NE(run.err.find("京东限制访问，2秒后继续"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.find("共10个商品：成功10个，失败0个") != std::string::npos) << run.out;

  // A page walled three times in a row fails with the wall's reason; the list goes on.
  shop.SetWall([](int p) -> std::optional<test::ScriptedReply> {
    if (p == 2) return HttpReply(429, "Too Many Requests", "");
    return std::nullopt;
  });
  shop.ClearReads();
  shop.WriteList(list, 1, 3);
  const Outcome failed = RunCli(work, {"--page-gap", "0", "--wall-wait", "0.2", "-i", list.string(),
                                       (work / "save2").string()}, ThroughProxy(server));
  EXPECT_EQ(failed.status, 3) << failed.out << failed.err;
  EXPECT_NE(failed.out.find("失败：http://item.jd.com/4002.html … 读取商品页面失败：京东认为访问过于频繁"), std::string::npos)
      << failed.out;
  EXPECT_TRUE(shop.Downloaded(work / "save2", 1));
  EXPECT_TRUE(shop.Downloaded(work / "save2", 3));
  // Three walls in a row, then the page is given up.
  EXPECT_EQ(shop.ReadsOf(2), 3u);
}

// A verification in the middle of a list of 5: nothing further is read, what was listed is
// downloaded, the products not read are written down in list order and the run exits 4; run
// again with that file once the wall is gone, it finishes them and reads no page of the others.
// The whole list again into the same folder reads no page at all, unless asked to.
TEST_F(CliTest, AVerificationStopsTheReadingAndTheUnreadProductsAreFinishedLater) {
  ListShop shop(server, 5);
  const fs::path list = work / "list.txt";
  shop.WriteList(list, 1, 5);
  const std::string risk = "http://cfe.m.jd.com/privatedomain/risk_handler/03101900/?returnurl=x";
  server.Route(risk, HttpReply(200, "OK", ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_wall_verification.html")));
  shop.SetWall([&risk](int p) -> std::optional<test::ScriptedReply> {
    if (p >= 3) return test::Redirect(302, risk);
    return std::nullopt;
  });
  const fs::path save = work / "save";
  const Outcome walled = RunCli(work, {"--page-gap", "0", "-i", list.string(), save.string()}, ThroughProxy(server));

  EXPECT_EQ(walled.status, 4) << walled.out << walled.err;
  EXPECT_TRUE(shop.Downloaded(save, 1));
  EXPECT_TRUE(shop.Downloaded(save, 2));
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(save / "京东")) {
    if (entry.path().filename().string().starts_with("未完成商品-")) files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadFile(files[0]), ListShop::Page(3) + "\n" + ListShop::Page(4) + "\n" + ListShop::Page(5) + "\n");
  EXPECT_NE(walled.err.find("velkado-cli -i '" + files[0].string() + "'"), std::string::npos) << walled.err;
  EXPECT_NE(walled.out.find("未读取3个"), std::string::npos) << walled.out;
  EXPECT_EQ(shop.ReadsOf(5), 0u);  // never asked for once the wall stood

  shop.SetWall({});
  shop.ClearReads();
  const Outcome rest = RunCli(work, {"--page-gap", "0", "-i", files[0].string(), save.string()}, ThroughProxy(server));
  EXPECT_EQ(rest.status, 0) << rest.out << rest.err;
  for (int p = 1; p <= 5; ++p) EXPECT_TRUE(shop.Downloaded(save, p)) << p;
  EXPECT_EQ(shop.ReadsOf(1) + shop.ReadsOf(2), 0u);

  shop.ClearReads();
  const Outcome done = RunCli(work, {"--page-gap", "0", "-i", list.string(), save.string()}, ThroughProxy(server));
  EXPECT_EQ(done.status, 0) << done.out << done.err;
  EXPECT_TRUE(shop.Reads().empty());
  EXPECT_NE(done.out.find("[1/5] http://item.jd.com/4001.html … 已下载，跳过"), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("共5个商品：成功0个，失败0个，已下载跳过5个"), std::string::npos) << done.out;
  const std::string record = ReadFile(save / "京东" / "商品记录.tsv");
  for (int p = 1; p <= 5; ++p) EXPECT_NE(record.find(ListShop::Sku(p) + "\t"), std::string::npos) << record;

  const Outcome again = RunCli(work, {"--again", "--page-gap", "0", "-i", list.string(), save.string()},
                               ThroughProxy(server));
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(shop.Reads().size(), 5u);
}

}  // namespace
}  // namespace velkado

namespace velkado {
namespace {

// 2 MB the server sends slowly: 40 pieces of 50 KB, 100 ms apart.
test::ScriptedReply SlowLargePicture() {
  constexpr std::size_t kPiece = 50 * 1024;
  test::ScriptedReply reply;
  reply.pieces.push_back({test::ReplyHead(200, "OK", "", 40 * kPiece), 0});
  for (int i = 0; i < 40; ++i) reply.pieces.push_back({std::string(kPiece, 's'), 100});
  return reply;
}

// SIGINT and SIGTERM stop the run as the stop button does: the picture on its way is dropped
// (no file, no temporary file), nothing further starts, the summary is printed, and the exit
// status tells which signal it was.
TEST_F(CliTest, SigintAndSigtermStopTheDownloadAndLeaveOnlyWholePictures) {
  const std::vector<ShopPicture> gallery = {{"", "quick.jpg"}, {"", "slow.jpg"}, {"", "later.jpg"}};
  ServeProduct(gallery);
  server.Route(PicturePath(gallery[0], "n0"), HttpReply(200, "OK", "\xFF\xD8\xFF quick picture"));
  server.Route(PicturePath(gallery[1], "n0"), SlowLargePicture());
  server.Route(PicturePath(gallery[2], "n0"), HttpReply(200, "OK", "\xFF\xD8\xFF later picture"));
  WriteSettings(0, 0, u"", 1);  // one picture at a time: the quick one, then the slow one
  struct Case {
    int signal, status;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}}) {
    SCOPED_TRACE(c.signal);
    server.ResetCounters();
    const fs::path save = work / ("save" + std::to_string(c.signal));
    const Spawned cli = StartCli(work, {Address(), save.string()});
    for (int i = 0; i < 1000 && PictureRequests() < 2; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(300ms);  // the slow picture is half-way
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(cli.pid, c.signal);
    const Outcome outcome = FinishCli(cli);

    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 2s);  // not the 4 s the picture would take
    EXPECT_EQ(outcome.status, c.status) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("下载完毕"), std::string::npos) << outcome.out;
    const fs::path album = save / "京东" / "测试相机";
    // No history after a stop; the record of what is whole, for the next run.
    EXPECT_EQ(NamesIn(album), (std::set<std::string>{"主图_1.jpg", ".unfinished.kvt"}));
    EXPECT_EQ(ReadFile(album / "主图_1.jpg"), "\xFF\xD8\xFF quick picture");
    EXPECT_EQ(PictureRequests(), 2u);
  }
}

// A list stopped by Ctrl-C in its second album: the first album is whole with its history and its
// product recorded as done, the second has no history; the next run on the same list reads no
// page of the first and fetches only what the second one misses.
TEST_F(CliTest, AListStoppedByCtrlCIsFinishedByTheNextRun) {
  const auto page = [](const std::string& sku) { return "http://item.jd.com/" + sku + ".html"; };
  const auto picture = [](const std::string& sku, int k) {
    return "http://img10.360buyimg.com/n0/r" + sku + "_" + std::to_string(k) + ".jpg";
  };
  const std::vector<std::pair<std::string, int>> shop = {{"4001", 2}, {"4002", 3}};
  for (const auto& [sku, count] : shop) {
    std::string html = "<html><div id=\"product-intro\"><h1>list" + sku + "</h1><div class=\"spec-items\"><ul>";
    for (int k = 1; k <= count; ++k) {
      std::string small = picture(sku, k);
      small.replace(small.find("/n0/"), 4, "/n5/");
      html += "<li><img src=\"" + small + "\"></li>";
      server.Route(picture(sku, k), HttpReply(200, "OK", "\xFF\xD8\xFF " + sku + std::to_string(k)));
    }
    server.Route(page(sku), HttpReply(200, "OK", html + "</ul></div></html>", "Content-Type: text/html\r\n"));
  }
  server.Route(picture("4002", 2), SlowLargePicture());
  WriteSettings(FLAG_SKIP_DOWNLOADED, 0, u"", 1);  // one picture at a time
  const fs::path save = work / "save";
  const std::vector<std::string> args = {page("4001") + "\n" + page("4002"), save.string()};
  const auto pictureRequests = [&] {
    std::size_t count = 0;
    for (const ReceivedRequest& request : server.Requests()) count += request.target.find("/n0/") != std::string::npos;
    return count;
  };

  const Spawned cli = StartCli(work, args, ThroughProxy(server));
  for (int i = 0; i < 1000 && pictureRequests() < 4; ++i) std::this_thread::sleep_for(10ms);
  std::this_thread::sleep_for(300ms);  // the slow picture is half-way
  ::kill(cli.pid, SIGINT);
  const Outcome stopped = FinishCli(cli);

  EXPECT_EQ(stopped.status, 130) << stopped.out << stopped.err;
  EXPECT_EQ(NamesIn(save / "京东" / "list4001"), (std::set<std::string>{"pic.kvt", "主图_1.jpg", "主图_2.jpg"}));
  EXPECT_EQ(NamesIn(save / "京东" / "list4002"), (std::set<std::string>{"主图_1.jpg", ".unfinished.kvt"}));

  server.Route(picture("4002", 2), HttpReply(200, "OK", "\xFF\xD8\xFF 40022"));
  server.ResetCounters();
  const Outcome again = RunCli(work, args, ThroughProxy(server));

  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(pictureRequests(), 2u);  // what the second album lacks; nothing of the first
  EXPECT_NE(again.out.find("[1/2] " + page("4001") + " … 已下载，跳过\n"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("图片：新下载2张，已有1张（下载记录跳过），失败0张\n"), std::string::npos) << again.out;
  for (const ReceivedRequest& request : server.Requests()) EXPECT_NE(request.target, page("4001"));
  for (const auto& [sku, count] : shop) {
    for (int k = 1; k <= count; ++k) {
      EXPECT_EQ(ReadFile(save / "京东" / ("list" + sku) / ("主图_" + std::to_string(k) + ".jpg")),
                "\xFF\xD8\xFF " + sku + std::to_string(k));
    }
  }
  EXPECT_TRUE(fs::exists(save / "京东" / "list4002" / "pic.kvt"));
}

// A real full disk: a small tmpfs in a private mount namespace holds the program folder and the
// save folder, filled up to leave `freeBytes`. Pictures that do not fit fail with "磁盘空间不足"
// and leave no file; the job goes on and ends with the count; soft.dat and pic.kvt are never torn
// or emptied: each is the old file or a whole new one.
TEST_F(CliTest, AFullDiskFailsThePicturesThatDoNotFitAndTearsNoFile) {
  const fs::path disk = work / "disk";
  fs::create_directories(disk);
  const std::vector<std::string> probeEnv = {"PATH=/usr/bin:/bin", "DISK=" + disk.string()};
  if (test::RunProgram("/usr/bin/unshare", {"-m", "--propagation", "private", "/bin/sh", "-c",
                                            "mount -t tmpfs -o size=64k tmpfs \"$DISK\""},
                       probeEnv) != 0) {
    GTEST_SKIP() << "no private mount namespace with a tmpfs here (needs root and unshare -m): no full disk to test on";
  }

  constexpr std::size_t kPicture = 200 * 1024;  // whole pages, so the free space is exact
  // The new soft.dat beside the old one, for a moment at the start; given back at once.
  constexpr std::size_t kSettingsRoom = 20 * 1024;
  struct Case {
    std::string name;
    int pictures;
    std::size_t pictureBytes, freeBytes;
    int saved;  // the first `saved` pictures fit
    bool settingsRewritten;
    int status;  // 3 when some pictures failed and others were saved, 1 when none was
  };
  const std::vector<Case> cases = {
      {"two of four fit", 4, kPicture, 2 * kPicture + kSettingsRoom, 2, true, 3},
      {"full from the start", 4, kPicture, 8 * 1024, 0, false, 1},
      {"the picture fills the disk, its history finds no room", 1, kPicture + kSettingsRoom, kPicture + kSettingsRoom, 1,
       true, 0},
  };
  fs::create_directories(work / "seed" / "prog");
  WriteSettings(0, 0, u"", 1, work / "seed" / "prog");
  const std::string seedSettings = ReadFile(work / "seed" / "prog" / "soft.dat");
  const fs::path seedAlbum = work / "seed" / "save" / "京东" / "测试相机";
  fs::create_directories(seedAlbum);
  std::ofstream(seedAlbum / "pic.kvt") << "old";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ShopPicture> gallery;
    for (int i = 0; i < c.pictures; ++i) {
      gallery.push_back({"", "big" + std::to_string(i) + ".jpg"});
      server.Route(PicturePath(gallery.back(), "n0"),
                   HttpReply(200, "OK", std::string(c.pictureBytes, static_cast<char>('a' + i))));
    }
    ServeProduct(gallery);
    const fs::path out = work / "out";
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string script =
        "mount -t tmpfs -o size=1m tmpfs \"$DISK\" || exit 77\n"
        "cp -a \"$SEED\"/. \"$DISK\"/ || exit 78\n"
        "fill=$(( $(stat -f -c '%a*%S' \"$DISK\") - FREE ))\n"
        "[ $fill -le 0 ] || head -c $fill /dev/zero > \"$DISK/filler\"\n"
        "cd \"$DISK\" && \"$CLI\" \"$ADDR\" \"$DISK/save\" > \"$OUT/cli.out\" 2> \"$OUT/cli.err\"; s=$?\n"
        "rm -f \"$DISK/filler\"; mkdir \"$OUT/disk\"; cp -a \"$DISK\"/. \"$OUT/disk\"/; exit $s\n";
    const std::vector<std::string> env = {
        "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "DISK=" + disk.string(), "SEED=" + (work / "seed").string(),
        "OUT=" + out.string(), "CLI=" VELKADO_CLI_PATH, "ADDR=" + Address(), "FREE=" + std::to_string(c.freeBytes),
        "HOME=" + disk.string(), "VELKADO_HOME=" + (disk / "prog").string(), "XDG_DATA_HOME=" + (disk / "data").string()};
    const int status =
        test::RunProgram("/usr/bin/unshare", {"-m", "--propagation", "private", "/bin/sh", "-c", script}, env);
    const std::string cliOut = ReadFile(out / "cli.out");
    ASSERT_EQ(status, c.status) << cliOut << ReadFile(out / "cli.err");

    const fs::path album = out / "disk" / "save" / "京东" / "测试相机";
    std::set<std::string> expected = {"pic.kvt"};
    for (int i = 0; i < c.saved; ++i) {
      const std::string name = "主图_" + std::to_string(i + 1) + ".jpg";
      expected.insert(name);
      EXPECT_TRUE(ReadFile(album / name) == std::string(c.pictureBytes, static_cast<char>('a' + i))) << name;
    }
    std::set<std::string> names = NamesIn(album);
    // The record of the whole pictures, when it fitted, is whole too: a line per saved picture.
    if (names.erase(".unfinished.kvt") > 0) {
      const std::vector<std::string> recorded = Lines(ReadFile(album / ".unfinished.kvt"));
      EXPECT_EQ(recorded.size(), static_cast<std::size_t>(c.saved));
      for (const std::string& line : recorded) EXPECT_TRUE(expected.count(line.substr(line.find('\t') + 1))) << line;
    }
    EXPECT_EQ(names, expected);  // nothing torn, no temporary file
    EXPECT_EQ(ReadFile(album / "pic.kvt"), "old");
    const int failed = c.pictures - c.saved;
    if (failed > 0) {
      EXPECT_NE(cliOut.find("下载完毕，" + std::to_string(failed) + "张图片下载失败：磁盘空间不足" +
                            std::to_string(failed) + "张"),
                std::string::npos)
          << cliOut;
    }
    const std::string settings = ReadFile(out / "disk" / "prog" / "soft.dat");
    EXPECT_EQ(settings.size(), seedSettings.size());
    EXPECT_EQ(settings != seedSettings, c.settingsRewritten);
    EXPECT_EQ(NamesIn(out / "disk" / "prog"), (std::set<std::string>{"soft.dat"}));
  }
}

}  // namespace
}  // namespace velkado
