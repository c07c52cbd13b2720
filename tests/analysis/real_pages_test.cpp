// Saved real product pages of 2014, 2018 and 2024, from the address box to the files on disk:
// each page is served under its real address through the loopback server as the proxy, read by
// the retrieval, and its gallery downloaded by the download job.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "analysis/retrieval.h"
#include "core/album_list.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/temp_folder.h"
#include "download/download_job.h"
#include "net/browser_identity.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/gzip_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/protected_texts.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using namespace test;
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd-pages" / name); }

// One saved page: what the shop lists it as and which full-size pictures its gallery holds.
struct RealPage {
  std::string fixture;
  std::string address;
  std::u16string album;  // the album's name, which is also its folder's
  std::string cover;     // the first gallery picture as the page shows it
  std::vector<std::string> pictures;
};

const RealPage k2014 = {
    "jd-2014-product-dom.gbk.html",
    "http://item.jd.com/917461.html",
    u"华为 P6-C00 电信3G手机（白色） CDMA2000GSM 双卡双待双通",
    "http://img11.360buyimg.com/n5/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAFYivIKbnYAAAfGwFZcDAAAVii434.jpg",
    {
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAFYivIKbnYAAAfGwFZcDAAAVii434.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAD0YG1Yo9QAAAfGwFk1McAAPR4755.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOEIAAAAAACcLvPsg0EAAAfGwGeALYAAJxG351.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOEIAAAAAADE-m_9jBwAAAfGwGTdPEAAMUS322.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOIIAAAAAAB244MJopIAAAfGwGyDY4AAHb7782.jpg",
        "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhVVHIFOEIAAAAAAEsaBRdT6kAAAfGwGJ2KIAASyA111.jpg",
    }};

// Protocol-relative, single-quoted, with the "s54x54_" size prefix.
const RealPage k2018 = {
    "jd-2018-product.html",
    "http://item.jd.com/3888216.html",
    u"【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待",
    "http://img11.360buyimg.com/n5/s54x54_jfs/t3637/275/652996370/280419/2a134044/58105e15N75fb0595.jpg",
    {
        "http://img11.360buyimg.com/n0/jfs/t3637/275/652996370/280419/2a134044/58105e15N75fb0595.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3697/87/647818434/172938/25a798fe/58105e19N58917f62.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3364/209/682238813/177412/e0a59882/58105e1cNfab816f2.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3346/108/621106249/149901/27cda576/58105e1fN440cf37a.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3568/33/645616471/141345/6613a544/58105e22Ncf939ce4.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3451/292/636496916/239681/37f48c17/58105e34Naab1186c.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3427/233/660473690/178101/ac72933d/58105e38N5fee2bf5.jpg",
        "http://img11.360buyimg.com/n0/jfs/t3766/68/687577971/180767/1d7762f3/58105e3bN2c1c857e.jpg",
    }};

// A third-party shop: protocol-relative, single-quoted, no size prefix.
const RealPage k2024 = {
    "jd-2024-product.html",
    "http://item.jd.com/10048683391525.html",
    u"多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41",
    "http://img10.360buyimg.com/n5/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
    {
        "http://img10.360buyimg.com/n0/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg",
        "http://img10.360buyimg.com/n0/jfs/t1/99318/17/29244/79150/6281fc6cE364fb0b2/bcb138af97ba62b5.jpg",
    }};

struct Served {
  const char* label;
  const RealPage* page;
  std::string bytes;
  std::string headers;
};

// The unwatermarked original of a full-size "/n0/" picture: the same "jfs/..." path under "/sku/".
// Pictures older than "jfs/" paths have no original; they stay as they are.
std::string Original(const std::string& sized) {
  std::string original = sized;
  const std::size_t at = original.find("/n0/jfs/");
  if (at != std::string::npos) original.replace(at, 4, "/sku/");
  return original;
}

std::string GbkOfUtf8(const std::string& utf8) { return ToCodePage(FromUtf8(utf8), CP_GBK); }

std::vector<Served> ServedForms() {
  const std::string page2014 = Fixture(k2014.fixture);
  const std::string page2018 = Fixture(k2018.fixture);
  const std::string page2024 = Fixture(k2024.fixture);
  return {
      {"2014 in GBK", &k2014, page2014, "Content-Type: text/html; charset=gbk\r\n"},
      {"2014 in GBK, gzipped", &k2014, GzipBytes(page2014),
       "Content-Type: text/html; charset=GBK\r\nContent-Encoding: gzip\r\n"},
      {"2018 in UTF-8 as saved, no charset", &k2018, page2018, "Content-Type: text/html\r\n"},
      // What JD's server sent in 2018.
      {"2018 in GBK, gzipped", &k2018, GzipBytes(GbkOfUtf8(page2018)),
       "Content-Type: text/html; charset=GBK\r\nContent-Encoding: gzip\r\n"},
      {"2024 in UTF-8", &k2024, page2024, "Content-Type: text/html; charset=utf-8\r\n"},
      {"2024 in UTF-8, gzipped", &k2024, GzipBytes(page2024),
       "Content-Type: text/html; charset=utf-8\r\nContent-Encoding: gzip\r\n"},
  };
}

class RealPagesTest : public ::testing::Test {
 protected:
  RealPagesTest() {
    context.AttachWindow(window);
    context.state.sheet.mode = SheetChoice::Mode::Never;  // the product workbook is tested on its own
    context.state.ready = true;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
    // One picture at a time, so the requests come in gallery order. The product's own gallery
    // alone, as before its colours, description and video were fetched (they have tests of their
    // own): these runs show that it is still fetched exactly as it was.
    context.state.settings.Change([](Settings& s) {
      s.downloadLimits[SITE_JD].threadCount = 1;
      s.namingRules[SITE_JD].saveFlags |= FLAG_NO_COLOUR_ALBUMS | FLAG_NO_DESCRIPTION | FLAG_NO_MAIN_VIDEO;
    });
  }
  ~RealPagesTest() override { EXPECT_TRUE(context.liveWorkers.WaitNone(30s)); }

  TempFolder program;
  TempFolder save;
  LoopbackServer server;
  LoopbackProxy proxy{server};
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
};

TEST_F(RealPagesTest, EveryGalleryPictureIsDownloadedAtFullSize) {
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  for (const Served& served : ServedForms()) {
    SCOPED_TRACE(served.label);
    const RealPage& page = *served.page;
    server.Route(page.address, HttpReply(200, "OK", served.bytes, served.headers));
    for (const std::string& picture : page.pictures) {
      server.Route(Original(picture), HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"));
    }
    server.ResetCounters();
    ClearAlbums(context.state.albumList);
    const std::size_t messagesBefore = window.CountOf("ShowMessage");
    const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(page.address));
    ASSERT_TRUE(retrieved.downloadNow);
    // As the session does next: the listed albums into the save folder.
    RunDownloadJob(context, {save.Folder(), retrieved.albums});

    ASSERT_EQ(AlbumCount(context.state.albumList), 1);
    const AlbumRecord& album = AlbumAt(context.state.albumList, 0);
    EXPECT_EQ(ToUtf8(album.name), ToUtf8(page.album));
    EXPECT_EQ(ToUtf8(album.pageUrl), page.address);
    EXPECT_EQ(ToUtf8(album.coverUrl), page.cover);
    EXPECT_EQ(window.CountOf("ShowReadFailure"), 0u);

    // The page, then each full-size picture once, in gallery order: the original where there is
    // one. Every request shows the one browser; pictures name the product page they belong to.
    ASSERT_TRUE(server.WaitUntilIdle());
    std::vector<std::string> asked;
    for (const ReceivedRequest& request : server.Requests()) {
      asked.push_back(request.target);
      EXPECT_EQ(request.Header("User-Agent"), kBrowserUserAgent) << request.target;
      EXPECT_EQ(request.Header("Accept-Language"), "zh-CN,zh;q=0.9") << request.target;
      EXPECT_EQ(request.Header("Referer"), request.target == page.address ? "" : page.address) << request.target;
    }
    std::vector<std::string> expected = {page.address};
    for (const std::string& picture : page.pictures) expected.push_back(Original(picture));
    EXPECT_EQ(asked, expected);

    const fs::path folder = save.Path() / "京东" / ToUtf8(page.album);
    for (std::size_t i = 1; i <= page.pictures.size(); ++i) {
      const fs::path file = folder / ("主图_" + std::to_string(i) + ".jpg");
      EXPECT_EQ(ReadFile(file), jpeg) << file;
    }
    EXPECT_FALSE(fs::exists(folder / ("主图_" + std::to_string(page.pictures.size() + 1) + ".jpg")));
    // The only message is the end of the gallery: no missing title, no missing strip.
    const std::vector<std::u16string> messages = window.TextsOf("ShowMessage");
    EXPECT_EQ(
        std::vector<std::u16string>(messages.begin() + static_cast<std::ptrdiff_t>(messagesBefore), messages.end()),
        std::vector<std::u16string>{RevealProgramText(MSG_GALLERY_END)});
    fs::remove_all(save.Path() / "京东");
  }
}

// Originals that cannot be had (here the second and fourth answer 404, the sixth an error page
// with 200) are fetched in their "/n0/" form instead, under the same file name: every file is
// whole and each picture counts once.
TEST_F(RealPagesTest, AnOriginalThatFailsIsFetchedInItsN0Form) {
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  const std::string sized = "\xFF\xD8\xFF\xE0 the watermarked 800 px picture";
  const RealPage& page = k2018;
  server.Route(page.address, HttpReply(200, "OK", Fixture(page.fixture), "Content-Type: text/html\r\n"));
  std::vector<std::string> expected = {page.address};
  for (std::size_t i = 0; i < page.pictures.size(); ++i) {
    const std::string& picture = page.pictures[i];
    server.Route(picture, HttpReply(200, "OK", sized, "Content-Type: image/jpeg\r\n"));
    expected.push_back(Original(picture));
    if (i == 1 || i == 3) {
      server.Route(Original(picture), HttpReply(404, "Not Found", "<html>404 Not Found</html>"));
    } else if (i == 5) {
      server.Route(Original(picture), HttpReply(200, "OK", "<html>图片不存在</html>", "Content-Type: text/html\r\n"));
    } else {
      server.Route(Original(picture), HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"));
      continue;
    }
    expected.push_back(picture);
  }
  const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(page.address));
  ASSERT_TRUE(retrieved.downloadNow);
  RunDownloadJob(context, {save.Folder(), retrieved.albums});

  ASSERT_TRUE(server.WaitUntilIdle());
  std::vector<std::string> asked;
  for (const ReceivedRequest& request : server.Requests()) {
    asked.push_back(request.target);
    if (request.target != page.address) {
      EXPECT_EQ(request.Header("Referer"), page.address) << request.target;
    }
  }
  EXPECT_EQ(asked, expected);
  const fs::path folder = save.Path() / "京东" / ToUtf8(page.album);
  for (std::size_t i = 1; i <= page.pictures.size(); ++i) {
    const bool fellBack = i == 2 || i == 4 || i == 6;
    EXPECT_EQ(ReadFile(folder / ("主图_" + std::to_string(i) + ".jpg")), fellBack ? sized : jpeg) << i;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(page.pictures.size() + 1));  // and the history file
  const std::u16string total = NumberText(static_cast<long long>(page.pictures.size()));
  EXPECT_EQ(window.TextsOf("SetProgressLine").back(), u"已下载" + total + u"/" + total + u"......");
}

// With "下载无水印原图" off only the "/n0/" form is asked for, as before originals were fetched.
TEST_F(RealPagesTest, WithoutOriginalsOnlyTheN0FormIsFetched) {
  context.state.settings.Change([](Settings& s) { s.namingRules[SITE_JD].saveFlags |= FLAG_NO_ORIGINALS; });
  const std::string jpeg = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / "picture1.jpg");
  const RealPage& page = k2024;
  server.Route(page.address, HttpReply(200, "OK", Fixture(page.fixture), "Content-Type: text/html\r\n"));
  for (const std::string& picture : page.pictures) {
    server.Route(picture, HttpReply(200, "OK", jpeg, "Content-Type: image/jpeg\r\n"));
    server.Route(Original(picture), HttpReply(500, "Not to be asked", ""));
  }
  const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(page.address));
  ASSERT_TRUE(retrieved.downloadNow);
  RunDownloadJob(context, {save.Folder(), retrieved.albums});

  ASSERT_TRUE(server.WaitUntilIdle());
  std::vector<std::string> asked;
  for (const ReceivedRequest& request : server.Requests()) asked.push_back(request.target);
  std::vector<std::string> expected = {page.address};
  expected.insert(expected.end(), page.pictures.begin(), page.pictures.end());
  EXPECT_EQ(asked, expected);
  const fs::path folder = save.Path() / "京东" / ToUtf8(page.album);
  for (std::size_t i = 1; i <= page.pictures.size(); ++i) {
    EXPECT_EQ(ReadFile(folder / ("主图_" + std::to_string(i) + ".jpg")), jpeg) << i;
  }
}

}  // namespace
}  // namespace velkado
