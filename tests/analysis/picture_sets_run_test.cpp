// One address, every set of pictures: the product's own gallery, one album per other colour (read
// from that colour's own page when it is downloaded), the description pictures and the main video.
// Pages keep their real addresses through the loopback server as the proxy; files land on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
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
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using namespace test;
namespace fs = std::filesystem;

std::string Fixture(const std::string& name) { return ReadFile(fs::path(VELKADO_FIXTURES_DIR) / name); }

ScriptedReply Html(const std::string& bytes) { return HttpReply(200, "OK", bytes, "Content-Type: text/html; charset=utf-8\r\n"); }

// The small and the full-size ("/n0/") address of gallery picture `n` of sku `sku`.
std::string Small(const std::string& sku, int n) { return "//img10.360buyimg.com/n5/jfs/t1/" + sku + "/" + std::to_string(n) + ".jpg"; }
std::string Full(const std::string& sku, int n) { return "http://img10.360buyimg.com/n0/jfs/t1/" + sku + "/" + std::to_string(n) + ".jpg"; }

// A desktop product page of the 2018 layout: a title, a strip of `pictures` pictures and
// pageConfig.product with `members`.
std::string ProductPage(const std::string& sku, const std::string& title, int pictures, const std::string& members = "") {
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body><script>var pageConfig = { product: { skuid: " + sku +
                     ", " + members + " } };</script>\n<div class=\"sku-name\">" + title +
                     "</div>\n<div id=\"spec-list\" class=\"spec-items\"><ul class=\"lh\">\n";
  for (int n = 1; n <= pictures; ++n) page += "<li><img src='" + Small(sku, n) + "'></li>\n";
  return page + "</ul></div></body></html>";
}

// A picture that names what it is, so a file shows which request filled it.
std::string PictureBytes(const std::string& address) { return "\xFF\xD8\xFF\xE0 " + address; }

std::string DescriptionReply(const std::vector<std::string>& pictures) {
  std::string html;
  for (const std::string& picture : pictures) html += "<img data-lazyload=\\\"" + picture + "\\\">";
  return "showdesc({\"date\":1,\"content\":\"<div>" + html + "</div>\"})";
}

// An ISO media file as the video servers send it, larger than the picture limit of the tests.
std::string Mp4Bytes() {
  std::string bytes("\x00\x00\x00\x20" "ftypisom\x00\x00\x02\x00" "isomiso2avc1mp41", 32);
  bytes += std::string(3000, '\x11');
  return bytes;
}

struct Listed {
  std::string name, pageUrl;
  AlbumKind kind;
  std::string descriptionUrl;
  bool operator==(const Listed&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << "{" << l.name << ", " << l.pageUrl << ", " << static_cast<int>(l.kind) << ", " << l.descriptionUrl << "}";
}

class PictureSetsRunTest : public ::testing::Test {
 protected:
  PictureSetsRunTest() {
    context.AttachWindow(window);
    context.state.sheet.mode = SheetChoice::Mode::Never;  // the product workbook is tested on its own
    context.state.ready = true;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
    // One picture at a time, so the requests come in list order; the "/n0/" form alone, so each
    // picture is one request.
    context.state.settings.Change([](Settings& s) {
      s.downloadLimits[SITE_JD].threadCount = 1;
      s.namingRules[SITE_JD].saveFlags |= FLAG_NO_ORIGINALS;
    });
    // Every picture address gets its own bytes; anything else not routed is not found.
    server.SetFallback([](const ReceivedRequest& request) {
      if (request.target.find("360buyimg.com/") != std::string::npos) {
        return HttpReply(200, "OK", PictureBytes(request.target), "Content-Type: image/jpeg\r\n");
      }
      return HttpReply(404, "Not Found", "<html>404</html>");
    });
  }
  ~PictureSetsRunTest() override { EXPECT_TRUE(context.liveWorkers.WaitNone(30s)); }

  void SetFlags(std::uint16_t on, std::uint16_t off = 0) {
    context.state.settings.Change([&](Settings& s) {
      s.namingRules[SITE_JD].saveFlags = static_cast<std::uint16_t>((s.namingRules[SITE_JD].saveFlags | on) & ~off);
    });
  }

  // Retrieves `address` and downloads what it listed, as the session does; the requests made.
  std::vector<std::string> RetrieveAndDownload(const std::string& address, const fs::path& saveTo) {
    server.ResetCounters();
    ClearAlbums(context.state.albumList);
    const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(address));
    EXPECT_TRUE(retrieved.downloadNow);
    std::vector<std::int32_t> all(static_cast<std::size_t>(AlbumCount(context.state.albumList)));
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::int32_t>(i);
    EXPECT_EQ(retrieved.albums, all);  // every album of the product, selected
    if (retrieved.downloadNow) RunDownloadJob(context, {FromUtf8(saveTo.string() + "/"), retrieved.albums});
    EXPECT_TRUE(server.WaitUntilIdle());
    std::vector<std::string> asked;
    for (const ReceivedRequest& request : server.Requests()) asked.push_back(request.target);
    return asked;
  }

  std::vector<Listed> ListedAlbums() {
    std::vector<Listed> listed;
    for (std::int32_t i = 0; i < AlbumCount(context.state.albumList); ++i) {
      const AlbumRecord& a = AlbumAt(context.state.albumList, i);
      listed.push_back({ToUtf8(a.name), ToUtf8(a.pageUrl), a.kind, ToUtf8(a.descriptionUrl)});
    }
    return listed;
  }

  // Every file under `root`, relative, with its bytes; the history files left out.
  static std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      // The albums' files; their histories and the record of products done are bookkeeping.
      if (entry.is_regular_file() && entry.path().filename() != "pic.kvt" && entry.path().filename() != "商品记录.tsv") {
        files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
      }
    }
    return files;
  }

  TempFolder program;
  TempFolder save;
  LoopbackServer server;
  LoopbackProxy proxy{server};
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
};

// The real 2018 and 2024 pages: the product's album, one per other colour in colorSize order and
// the description, each downloaded into its own folder; the colours from their own pages.
TEST_F(PictureSetsRunTest, RealPagesListAndDownloadEveryColourAndTheDescription) {
  struct Colour {
    std::string sku, album;
  };
  struct Case {
    const char* fixture;
    std::string address;
    std::string album;
    int productPictures;  // the page's own gallery
    std::vector<Colour> colours;
    std::string description;
  };
  const std::string title2018 = "【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待";
  const std::string title2024 = "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41";
  const std::vector<Case> cases = {
      {"jd-2018-product.html", "http://item.jd.com/3888216.html", title2018, 8,
       {{"3458011", "【灰色】" + title2018}, {"5305784", "【白色】" + title2018}},
       "http://cd.jd.com/description/channel?skuId=3888216&mainSkuId=3888216&cdn=2"},
      {"jd-2024-product.html", "http://item.jd.com/10048683391525.html", title2024, 5,
       {{"10072222301902", "【帆布款PS62213B】" + title2024},
        {"10072222402714", "【网布款PS62215B】" + title2024},
        {"10049176739894", "【网布款PS6605】" + title2024}},
       "http://api.m.jd.com/description/channel?appid=item-v3&functionId=pc_description_channel&skuId=10048683391525&"
       "mainSkuId=10022353305032&charset=utf-8&cdn=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    server.Route(c.address, Html(Fixture("jd-pages/" + std::string(c.fixture))));
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
      // Each colour's page has a gallery of its own: i + 1 pictures.
      server.Route("http://item.jd.com/" + c.colours[i].sku + ".html",
                   Html(ProductPage(c.colours[i].sku, "colour page", static_cast<int>(i) + 1)));
    }
    const std::vector<std::string> detail = {"//img10.360buyimg.com/imgzone/jfs/t1/d/1.jpg",
                                             "//img10.360buyimg.com/imgzone/jfs/t1/d/2.jpg"};
    server.Route(c.description, HttpReply(200, "OK", DescriptionReply(detail), "Content-Type: text/html;charset=utf-8\r\n"));
    const std::size_t messagesBefore = window.CountOf("ShowMessage");
    const std::size_t statusBefore = window.CountOf("SetStatusLine");
    const TempFolder saveTo;

    const std::vector<std::string> asked = RetrieveAndDownload(c.address, saveTo.Path());

    std::vector<Listed> expectedAlbums = {{c.album, c.address, AlbumKind::ProductGallery, ""}};
    for (const Colour& colour : c.colours) {
      expectedAlbums.push_back({colour.album, "http://item.jd.com/" + colour.sku + ".html", AlbumKind::ColourGallery, ""});
    }
    expectedAlbums.push_back({"【详情】" + c.album, c.address, AlbumKind::Description, c.description});
    EXPECT_EQ(ListedAlbums(), expectedAlbums);
    // The retrieval read one page; each colour's page was read by the download.
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), c.address);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), c.address), 1);
    for (const Colour& colour : c.colours) {
      EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://item.jd.com/" + colour.sku + ".html"), 1) << colour.sku;
    }

    const std::map<std::string, std::string> files = Files(saveTo.Path() / "京东");
    std::map<std::string, std::string> expected;
    for (int n = 1; n <= c.productPictures; ++n) {
      expected[c.album + "/主图_" + std::to_string(n) + ".jpg"] = "";  // the page's own pictures: checked by name
    }
    for (std::size_t i = 0; i < c.colours.size(); ++i) {
      for (int n = 1; n <= static_cast<int>(i) + 1; ++n) {
        const std::string full = Full(c.colours[i].sku, n);
        expected[c.colours[i].album + "/主图_" + std::to_string(n) + ".jpg"] = PictureBytes(full);
      }
    }
    for (std::size_t n = 0; n < detail.size(); ++n) {
      expected["【详情】" + c.album + "/详情图_" + std::to_string(n + 1) + ".jpg"] = PictureBytes("http:" + detail[n]);
    }
    std::vector<std::string> names, expectedNames;
    for (const auto& [name, bytes] : files) names.push_back(name);
    for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
    EXPECT_EQ(names, expectedNames);
    for (const auto& [name, bytes] : expected) {
      if (!bytes.empty() && files.count(name)) {
        EXPECT_EQ(files.at(name), bytes) << name;
      }
    }

    // No box stopped the job once per album: the end of each gallery is a status line.
    EXPECT_EQ(window.CountOf("ShowMessage"), messagesBefore);
    const std::vector<std::u16string> status = window.TextsOf("SetStatusLine");
    EXPECT_EQ(std::count(status.begin() + static_cast<std::ptrdiff_t>(statusBefore), status.end(),
                         RevealProgramText(MSG_GALLERY_END)),
              static_cast<std::ptrdiff_t>(1 + c.colours.size()));
  }
}

// The phone page lists the same sets: colours by saleProp with their own pictures as covers, the
// description by popPid; the colour albums are desktop addresses, read when downloaded.
TEST_F(PictureSetsRunTest, ThePhonePageListsTheColoursWithTheirCovers) {
  server.Route("http://item.m.jd.com/product/10048683391525.html", Html(Fixture("jd-pages/jd-phone-2026-reconstructed.html")));
  server.ResetCounters();
  RunRetrieval(context, u"http://item.jd.com/10048683391525.html");
  const std::string title = "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41";
  EXPECT_EQ(ListedAlbums(),
            (std::vector<Listed>{
                {title, "http://item.jd.com/10048683391525.html", AlbumKind::ProductGallery, ""},
                {"【帆布款PS62213B】" + title, "http://item.jd.com/10072222301902.html", AlbumKind::ColourGallery, ""},
                {"【网布款PS62215B】" + title, "http://item.jd.com/10072222402714.html", AlbumKind::ColourGallery, ""},
                {"【网布款PS6605】" + title, "http://item.jd.com/10049176739894.html", AlbumKind::ColourGallery, ""},
                {"【详情】" + title, "http://item.jd.com/10048683391525.html", AlbumKind::Description,
                 "http://d.3.cn/desc/10022353305032"},
            }));
  EXPECT_EQ(ToUtf8(AlbumAt(context.state.albumList, 1).coverUrl),
            "http://img14.360buyimg.com/n5/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg");
  EXPECT_EQ(AlbumAt(context.state.albumList, 4).coverUrl, u"");  // the description's cell is text only
  // Listing read the two sources of the typed product and nothing else.
  EXPECT_TRUE(server.WaitUntilIdle());
  EXPECT_EQ(server.RequestCount(), 2u);
}

// A JD International product's colours are on its own host; a sku that is no number names no page.
TEST_F(PictureSetsRunTest, ColourPagesAreOnTheTypedProductsHost) {
  server.Route("http://npcitem.jd.hk/700.html",
               Html(ProductPage("700", "国际商品", 1,
                                R"(colorSize: [{"skuId":700,"颜色":"红"},{"skuId":"../701","颜色":"蓝"},{"skuId":702,"颜色":"绿"}],)")));
  RunRetrieval(context, u"http://npcitem.jd.hk/700.html");
  EXPECT_EQ(ListedAlbums(), (std::vector<Listed>{
                                {"国际商品", "http://npcitem.jd.hk/700.html", AlbumKind::ProductGallery, ""},
                                {"【绿】国际商品", "http://npcitem.jd.hk/702.html", AlbumKind::ColourGallery, ""},
                            }));
}

// A description that cannot be had by either route leaves its album empty and says why the
// document gave none; the job goes on and the other albums are whole.
TEST_F(PictureSetsRunTest, AnUnreachableDescriptionIsAStatusLine) {
  const std::string address = "http://item.jd.com/501.html";
  server.Route(address, Html(ProductPage("501", "测试商品", 2, "desc: '//d.3.cn/desc/501',")));
  struct Case {
    const char* label;
    ScriptedReply reply;
    std::u16string status;
  };
  const std::vector<Case> cases = {
      {"404", HttpReply(404, "Not Found", "<html>404</html>"), u"读取商品详情失败：服务器回答 HTTP 404 Not Found"},
      {"a page that is no description", Html("<html>请登录</html>"), u"读取商品详情失败：回答不是商品详情"},
      {"a description without pictures", Html(R"(showdesc({"content":"<p>文字</p>"}))"), u"商品详情中没有图片"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.Route("http://d.3.cn/desc/501", c.reply);
    const TempFolder saveTo;
    const std::size_t endsBefore = window.CountOf("EndDownloadUi");
    const std::vector<std::string> asked = RetrieveAndDownload(address, saveTo.Path());
    ASSERT_EQ(AlbumCount(context.state.albumList), 2);
    // The phone description page was tried as well (the loopback shop has none: 404).
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "http://in.m.jd.com/product/graphext/501.html"), 1);
    EXPECT_EQ(window.CountOf("EndDownloadUi"), endsBefore + 1);
    const std::vector<std::u16string> status = window.TextsOf("SetStatusLine");
    EXPECT_NE(std::find(status.begin(), status.end(), c.status), status.end());
    // The album that came to nothing says why in its row too.
    const std::vector<test::WindowCall> notes = window.CallsOf("SetAlbumNote");
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), (test::WindowCall{"SetAlbumNote", {c.status}, {1}}));
    const std::map<std::string, std::string> files = Files(saveTo.Path() / "京东");
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("测试商品/主图_2.jpg"), PictureBytes(Full("501", 2)));
    EXPECT_FALSE(fs::exists(saveTo.Path() / "京东" / "【详情】测试商品" / "详情图_1.jpg"));
  }
}

// When the document cannot be read or holds no picture, the phone description page is read in
// its place (as a page read, naming the product page) and its pictures are the album's.
TEST_F(PictureSetsRunTest, ThePhoneDescriptionPageIsTheSecondRoute) {
  const std::string address = "http://item.jd.com/502.html";
  const std::string phonePage = "http://in.m.jd.com/product/graphext/502.html";
  server.Route(address, Html(ProductPage("502", "详情商品", 1, "desc: '//d.3.cn/desc/502',")));
  server.Route(phonePage, Html(Fixture("jd-pages/jd-graphext-reconstructed.html")));
  const std::string base = "http://img30.360buyimg.com/sku/jfs/t1/160012/11/3001/gx";
  struct Case {
    const char* label;
    ScriptedReply document;
    int phonePageAsked;
  };
  const std::vector<Case> cases = {
      {"unreachable document", HttpReply(404, "Not Found", "<html>404</html>"), 1},
      {"a document without pictures", Html(R"(showdesc({"content":"<p>文字</p>"}))"), 1},
      {"a document with pictures", Html(DescriptionReply({"//img10.360buyimg.com/imgzone/jfs/t1/d/1.jpg"})), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.Route("http://d.3.cn/desc/502", c.document);
    const TempFolder saveTo;
    const std::size_t statusBefore = window.CountOf("SetStatusLine");
    const std::vector<std::string> asked = RetrieveAndDownload(address, saveTo.Path());
    ASSERT_EQ(AlbumCount(context.state.albumList), 2);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), phonePage), c.phonePageAsked);
    for (const ReceivedRequest& request : server.Requests()) {
      if (request.target == phonePage) {
        EXPECT_EQ(request.Header("Referer"), address);
      }
    }
    std::map<std::string, std::string> expected = {{"详情商品/主图_1.jpg", PictureBytes(Full("502", 1))}};
    if (c.phonePageAsked) {
      for (int n = 1; n <= 5; ++n) {
        const std::string picture = base + std::to_string(n) + ".jpg";
        expected["【详情】详情商品/详情图_" + std::to_string(n) + ".jpg"] = PictureBytes(picture);
      }
      // The album has its pictures: nothing to say about the document.
      const std::vector<std::u16string> status = window.TextsOf("SetStatusLine");
      for (std::size_t i = statusBefore; i < status.size(); ++i) {
        EXPECT_EQ(status[i].find(u"商品详情"), std::u16string::npos) << ToUtf8(status[i]);
      }
    } else {
      expected["【详情】详情商品/详情图_1.jpg"] = PictureBytes("http://img10.360buyimg.com/imgzone/jfs/t1/d/1.jpg");
    }
    EXPECT_EQ(Files(saveTo.Path() / "京东"), expected);
  }
}

// The main video: asked for only when the page names one (in any of its forms) and the option is
// on; saved beside the gallery as 主图视频.mp4 whatever the picture limits. When the play-address
// interface gives no address the older one is asked; when neither does, a status line says why.
TEST_F(PictureSetsRunTest, TheMainVideoGoesIntoTheProductsAlbum) {
  const std::string play =
      "http://api.m.jd.com/ware/image/getPlayUrl?appid=m_core&functionId=image_getPalyUrl&jsonp=videoUrlCB&body="
      "%7B%22externalLoginType%22%3A1%2C%22type%22%3A%221%22%2C%22vid%22%3A%22778899%22%2C%22sceneval%22%3A%222%22%7D"
      "&appCode=ms0ca95114";
  const std::string older = "http://cd.jd.com/tencent/video_v3?vid=778899&type=1&from=1&appid=24";
  const std::string video = "http://jvod.300hu.com/vod/product/e1/778899.mp4";
  const std::string reply =
      R"(videoUrlCB({"code":"0","result":{"data":[{"sharpness":"high","main_url":"http://jvod.300hu.com/vod/product/e1/high.mp4"},)"
      R"({"sharpness":"yuanhua","main_url":")" + video + R"("}]}}))";
  const ScriptedReply olderGives = HttpReply(200, "OK", R"({"playUrl":")" + video + R"("})", "Content-Type: application/json\r\n");
  const ScriptedReply notFound = HttpReply(404, "Not Found", "<html>404</html>");
  server.Route(video, HttpReply(200, "OK", Mp4Bytes(), "Content-Type: video/mp4\r\n"));
  // Pictures of at most 1 KB and at least 1 KB: the video (3 KB) and the pictures are kept alike,
  // and the format check leaves the video its name.
  context.state.settings.Change([](Settings& s) {
    s.downloadLimits[SITE_JD].maxSizeKB = 1;
    s.namingRules[SITE_JD].saveFlags |= FLAG_FIX_FORMAT | FLAG_NO_DESCRIPTION | FLAG_NO_COLOUR_ALBUMS;
  });
  struct Case {
    const char* label;
    std::string members;
    bool optionOn;
    ScriptedReply playReply;
    ScriptedReply olderReply;
    int playAsked, olderAsked;
    bool videoSaved;
    std::u16string status;  // a status line that must be there; empty for none
  };
  const ScriptedReply never = HttpReply(500, "Never asked", "");
  const ScriptedReply playGives = HttpReply(200, "OK", reply, "Content-Type: application/json\r\n");
  const std::vector<Case> cases = {
      {"play address", "mainVideoId: '778899',", true, playGives, never, 1, 0, true, u""},
      {"id in imageAndVideoJson", R"(imageAndVideoJson: {"mainVideoId":"778899"},)", true, playGives, never, 1, 0, true, u""},
      {"id in imageAndVideoJson as text", R"(imageAndVideoJson: '{"mainVideoId":"778899"}',)", true, playGives, never, 1,
       0, true, u""},
      {"no mainVideoId", "imageAndVideoJson: {},", true, never, never, 0, 0, false, u""},
      {"option off", "mainVideoId: '778899',", false, never, never, 0, 0, false, u""},
      {"refused, the older address gives it", "mainVideoId: '778899',", true,
       HttpReply(403, "Forbidden", "<html>403</html>"), olderGives, 1, 1, true, u""},
      {"no address, the older address gives it", R"(imageAndVideoJson: {"mainVideoId":"778899"},)", true,
       HttpReply(200, "OK", R"(videoUrlCB({"code":"3","result":{}}))"), olderGives, 1, 1, true, u""},
      {"refused by both", "mainVideoId: '778899',", true, HttpReply(403, "Forbidden", "<html>403</html>"), notFound, 1, 1,
       false, u"读取主图视频地址失败：服务器回答 HTTP 403 Forbidden"},
      {"no address from either", "mainVideoId: '778899',", true,
       HttpReply(200, "OK", R"(videoUrlCB({"code":"3","result":{}}))"), HttpReply(200, "OK", "{}"), 1, 1, false,
       u"读取主图视频地址失败：回答中没有视频地址"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.optionOn) {
      SetFlags(0, FLAG_NO_MAIN_VIDEO);
    } else {
      SetFlags(FLAG_NO_MAIN_VIDEO);
    }
    const std::string address = "http://item.jd.com/601.html";
    server.Route(address, Html(ProductPage("601", "视频商品", 3, c.members)));
    server.Route(play, c.playReply);
    server.Route(older, c.olderReply);
    const TempFolder saveTo;
    const std::size_t statusBefore = window.CountOf("SetStatusLine");
    const std::vector<std::string> asked = RetrieveAndDownload(address, saveTo.Path());

    ASSERT_EQ(AlbumCount(context.state.albumList), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), play), c.playAsked);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), older), c.olderAsked);
    for (const ReceivedRequest& request : server.Requests()) {
      if (request.target == play || request.target == older) {
        EXPECT_EQ(request.Header("Referer"), address);
      }
    }
    const fs::path folder = saveTo.Path() / "京东" / "视频商品";
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(ReadFile(folder / ("主图_" + std::to_string(n) + ".jpg")), PictureBytes(Full("601", n))) << n;
    }
    EXPECT_EQ(fs::exists(folder / "主图视频.mp4"), c.videoSaved);
    if (c.videoSaved) {
      EXPECT_EQ(ReadFile(folder / "主图视频.mp4"), Mp4Bytes());
    }
    EXPECT_EQ(Files(saveTo.Path() / "京东").size(), c.videoSaved ? 4u : 3u);
    const std::vector<std::u16string> status = window.TextsOf("SetStatusLine");
    const std::vector<std::u16string> added(status.begin() + static_cast<std::ptrdiff_t>(statusBefore), status.end());
    if (!c.status.empty()) {
      EXPECT_NE(std::find(added.begin(), added.end(), c.status), added.end());
    }
    EXPECT_EQ(context.failedPictures.Total(), 0u);
  }
}

// The buyers' pictures: an album "【晒图】<title>" when the option is on, its pictures read page
// by page (each a page read naming the product page) until a page is empty or the most pages were
// read, at full size as 晒图_1 …; a refused or malformed page says why and the job goes on.
TEST_F(PictureSetsRunTest, TheBuyersPicturesArePagedIntoAnAlbumOfTheirOwn) {
  const std::string address = "http://item.jd.com/701.html";
  server.Route(address, Html(ProductPage("701", "晒图商品", 1)));
  const auto listPage = [](int n) {
    return "http://club.jd.com/discussion/getProductPageImageCommentList.action?productId=701&page=" + std::to_string(n) +
           "&pageSize=10";
  };
  const auto json = [](const std::string& body) { return HttpReply(200, "OK", body, "Content-Type: application/json\r\n"); };
  const ScriptedReply first = json(Fixture("jd-pages/jd-comment-pictures-reconstructed.json"));
  // Page 2 repeats a picture of page 1 (the same buyer's), which is downloaded once.
  const ScriptedReply second = json(
      R"({"imgComments":{"imgList":[{"imageUrl":"//img30.360buyimg.com/shaidan/s616x405_jfs/t1/200004/3/1004/88004/buyer-c1.jpg"},)"
      R"({"imageUrl":"//img30.360buyimg.com/shaidan/s616x405_jfs/t1/200001/3/1001/88001/buyer-a1.jpg"}]}})");
  const ScriptedReply empty = json(R"({"imgComments":{"imgCommentCount":27,"imgList":[]}})");
  const ScriptedReply never = HttpReply(500, "Never asked", "");
  const std::vector<std::string> pictures = {
      "http://img30.360buyimg.com/n0/jfs/t1/200001/3/1001/88001/buyer-a1.jpg",
      "http://img30.360buyimg.com/n0/jfs/t1/200002/3/1002/88002/buyer-a2.jpg",
      "http://img30.360buyimg.com/n0/jfs/t1/200003/3/1003/88003/buyer-b1.jpg",
      "http://img30.360buyimg.com/n0/jfs/t1/200004/3/1004/88004/buyer-c1.jpg",
  };
  SetFlags(FLAG_NO_COLOUR_ALBUMS | FLAG_NO_DESCRIPTION | FLAG_NO_MAIN_VIDEO);
  struct Case {
    const char* label;
    bool on;
    std::uint16_t mostPages;
    std::vector<ScriptedReply> replies;  // pages 1, 2, 3, 4
    int pagesAsked;
    std::size_t saved;  // of `pictures`, in order
    std::u16string status;  // empty: none about the buyers' pictures
  };
  const std::vector<Case> cases = {
      {"two pages, then an empty one", true, 5, {first, second, empty, never}, 3, 4, u""},
      {"the most pages: 1", true, 1, {first, second, empty, never}, 1, 3, u""},
      {"refused on page 2", true, 5, {first, HttpReply(403, "Forbidden", "<html>403</html>"), never, never}, 2, 3,
       u"读取买家晒图失败：服务器回答 HTTP 403 Forbidden"},
      {"page 1 is no list", true, 5, {Html("<html>请登录后查看</html>"), never, never, never}, 1, 0,
       u"读取买家晒图失败：回答不是晒图列表"},
      {"no buyers' pictures at all", true, 5, {empty, never, never, never}, 1, 0, u"没有买家晒图"},
      {"option off", false, 5, {never, never, never, never}, 0, 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    context.state.settings.Change([&](Settings& s) {
      s.buyerPictures = c.on;
      s.maxPages = c.mostPages;
    });
    for (int n = 1; n <= 4; ++n) server.Route(listPage(n), c.replies[static_cast<std::size_t>(n - 1)]);
    const TempFolder saveTo;
    const std::size_t statusBefore = window.CountOf("SetStatusLine");
    const std::size_t endsBefore = window.CountOf("EndDownloadUi");
    const std::vector<std::string> asked = RetrieveAndDownload(address, saveTo.Path());

    std::vector<Listed> albums = {{"晒图商品", address, AlbumKind::ProductGallery, ""}};
    if (c.on) albums.push_back({"【晒图】晒图商品", address, AlbumKind::BuyerPictures, ""});
    EXPECT_EQ(ListedAlbums(), albums);
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(std::count(asked.begin(), asked.end(), listPage(n)), n <= c.pagesAsked ? 1 : 0) << "page " << n;
    }
    for (const ReceivedRequest& request : server.Requests()) {
      if (request.target.find("club.jd.com/") != std::string::npos) {
        EXPECT_EQ(request.Header("Referer"), address);
      }
    }
    std::map<std::string, std::string> expected = {{"晒图商品/主图_1.jpg", PictureBytes(Full("701", 1))}};
    for (std::size_t i = 0; i < c.saved; ++i) {
      expected["【晒图】晒图商品/晒图_" + std::to_string(i + 1) + ".jpg"] = PictureBytes(pictures[i]);
    }
    EXPECT_EQ(Files(saveTo.Path() / "京东"), expected);
    // The job went on to its end.
    EXPECT_EQ(window.CountOf("EndDownloadUi"), endsBefore + 1);
    const std::vector<std::u16string> status = window.TextsOf("SetStatusLine");
    const std::vector<std::u16string> added(status.begin() + static_cast<std::ptrdiff_t>(statusBefore), status.end());
    if (!c.status.empty()) {
      EXPECT_NE(std::find(added.begin(), added.end(), c.status), added.end());
      const std::vector<test::WindowCall> notes = window.CallsOf("SetAlbumNote");
      ASSERT_FALSE(notes.empty());
      EXPECT_EQ(notes.back(), (test::WindowCall{"SetAlbumNote", {c.status}, {1}}));
    }
    if (c.status.empty()) {
      for (const std::u16string& line : added) {
        EXPECT_EQ(line.find(u"晒图"), std::u16string::npos) << ToUtf8(line);
      }
    }
  }
  context.state.settings.Change([](Settings& s) { s.buyerPictures = false; });
}

// With the three options off, or with the main pictures asked for alone for one run, a product
// with colours, a description and a video gives what it gave before they existed: its one album,
// the page and its gallery pictures asked for, and the gallery's files, byte for byte the same.
TEST_F(PictureSetsRunTest, OptionsOffGiveTheSingleAlbumByteForByte) {
  const std::string address = "http://item.jd.com/10048683391525.html";
  std::string page = Fixture("jd-pages/jd-2024-product.html");
  page.replace(page.find("colorSize:"), 0, "mainVideoId: '778899', ");
  server.Route(address, Html(page));
  const std::vector<std::string> gallery = {
      "http://img10.360buyimg.com/n0/jfs/t1/69598/15/26664/91309/669dafbcFc4b6045d/b450571c07f35352.jpg",
      "http://img10.360buyimg.com/n0/jfs/t1/223942/8/10472/122217/6281fc6cE3a6774d5/6e7b224a34d07893.jpg",
      "http://img10.360buyimg.com/n0/jfs/t1/141963/24/26298/122568/6281fc6cEb3e5be15/07377eb9dc414b70.jpg",
      "http://img10.360buyimg.com/n0/jfs/t1/7434/23/16420/108700/6281fc6cE97fd7c0c/1785f87de8d51825.jpg",
      "http://img10.360buyimg.com/n0/jfs/t1/99318/17/29244/79150/6281fc6cE364fb0b2/bcb138af97ba62b5.jpg",
  };
  std::vector<std::string> expectedRequests = {address};
  expectedRequests.insert(expectedRequests.end(), gallery.begin(), gallery.end());
  const std::string album = "多威跑步鞋体能训练鞋黑色户外越野鞋跑步减震运动作训鞋PS660305 帆布款PS6603 255mm 41";

  const TempFolder optionsOff, onlyMain, optionsOn;
  SetFlags(FLAG_NO_COLOUR_ALBUMS | FLAG_NO_DESCRIPTION | FLAG_NO_MAIN_VIDEO);
  const std::vector<std::string> offAsked = RetrieveAndDownload(address, optionsOff.Path());
  EXPECT_EQ(AlbumCount(context.state.albumList), 1);

  SetFlags(0, FLAG_NO_COLOUR_ALBUMS | FLAG_NO_DESCRIPTION | FLAG_NO_MAIN_VIDEO);
  context.state.onlyMainPictures = true;
  const std::vector<std::string> onlyAsked = RetrieveAndDownload(address, onlyMain.Path());
  EXPECT_EQ(AlbumCount(context.state.albumList), 1);
  context.state.onlyMainPictures = false;

  EXPECT_EQ(offAsked, expectedRequests);
  EXPECT_EQ(onlyAsked, expectedRequests);
  std::map<std::string, std::string> expectedFiles;
  for (std::size_t i = 0; i < gallery.size(); ++i) {
    expectedFiles[album + "/主图_" + std::to_string(i + 1) + ".jpg"] = PictureBytes(gallery[i]);
  }
  EXPECT_EQ(Files(optionsOff.Path() / "京东"), expectedFiles);
  EXPECT_EQ(Files(onlyMain.Path() / "京东"), expectedFiles);
  EXPECT_EQ(ReadFile(optionsOff.Path() / "京东" / album / "pic.kvt"), ReadFile(onlyMain.Path() / "京东" / album / "pic.kvt"));
  // The one album's end is a box, as before.
  EXPECT_EQ(window.TextsOf("ShowMessage"),
            (std::vector<std::u16string>{RevealProgramText(MSG_GALLERY_END), RevealProgramText(MSG_GALLERY_END)}));
  // The saved options were not touched by the run that asked for the main pictures alone.
  EXPECT_EQ(context.state.settings.NamingRulesOf(SITE_JD).saveFlags & (FLAG_NO_COLOUR_ALBUMS | FLAG_NO_DESCRIPTION | FLAG_NO_MAIN_VIDEO), 0);

  // And with them on, the same address gives more.
  RetrieveAndDownload(address, optionsOn.Path());
  EXPECT_EQ(AlbumCount(context.state.albumList), 5);
}

}  // namespace
}  // namespace velkado
