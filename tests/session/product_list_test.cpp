// A list of products as one job, with real threads against the loopback shop (reached as the
// system proxy, so the pages keep JD's own addresses): pages read ahead, pictures fetched by one
// pool across albums, and yet the same folders, names and histories as one product at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "analysis/loopback_proxy.h"
#include "core/album_cells.h"
#include "core/album_list.h"
#include "core/logic_threads.h"
#include "core/product_record.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/temp_folder.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "session/session.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// One product of the shop: its number, its title (several share one) and how many pictures.
struct ShopProduct {
  std::string sku;
  std::string title;  // empty: the page answers 404
  int pictures;
};

const std::vector<ShopProduct> kShop = {
    {"1001", "手机", 2}, {"1002", "手机", 3}, {"1003", "", 0}, {"1004", "相机", 1}, {"1005", "手机", 2},
};

std::string PageAddress(const std::string& sku) { return "http://item.jd.com/" + sku + ".html"; }
std::string PictureAddress(const std::string& sku, int k, const std::string& size) {
  return "http://img10.360buyimg.com/" + size + "/s" + sku + "_" + std::to_string(k) + ".jpg";
}
std::string PictureBytes(const std::string& sku, int k) { return "\xFF\xD8\xFF picture " + sku + "_" + std::to_string(k); }

class ProductListTest : public ::testing::Test {
 protected:
  ProductListTest() {
    context.AttachWindow(window);
    context.state.sheet.mode = SheetChoice::Mode::Never;  // the product workbook is tested on its own
    context.state.ready = true;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
  }
  ~ProductListTest() override {
    EXPECT_TRUE(threads.WaitNone(30s));
    EXPECT_TRUE(context.liveWorkers.WaitNone(30s));
  }

  // The shop, with a page taking `pageDelay` and each picture `pictureDelay` for the products named.
  void Serve(const std::map<std::string, std::chrono::milliseconds>& pageDelay,
             const std::map<std::string, std::chrono::milliseconds>& pictureDelay) {
    for (const ShopProduct& product : kShop) {
      const auto slowPage = pageDelay.contains(product.sku) ? pageDelay.at(product.sku) : 0ms;
      const auto slowPicture = pictureDelay.contains(product.sku) ? pictureDelay.at(product.sku) : 0ms;
      std::string page = "<html><div id=\"product-intro\"><h1>" + product.title + "</h1><div class=\"spec-items\"><ul>";
      for (int k = 1; k <= product.pictures; ++k) {
        page += "<li><img src=\"" + PictureAddress(product.sku, k, "n5") + "\"></li>";
        const std::string bytes = PictureBytes(product.sku, k);
        server.RouteHandler(PictureAddress(product.sku, k, "n0"), [bytes, slowPicture](const test::ReceivedRequest&) {
          std::this_thread::sleep_for(slowPicture);
          return test::HttpReply(200, "OK", bytes, "Content-Type: image/jpeg\r\n");
        });
      }
      page += "</ul></div></html>";
      const bool found = !product.title.empty();
      server.RouteHandler(PageAddress(product.sku), [page, found, slowPage](const test::ReceivedRequest&) {
        std::this_thread::sleep_for(slowPage);
        return found ? test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=utf-8\r\n")
                     : test::HttpReply(404, "Not Found", "<html>gone</html>");
      });
    }
  }

  // Every file under the save folder, by path below it, with its bytes.
  // The pictures and histories; the record of products done (stamped with the time) is left out.
  std::map<std::string, std::string> SavedFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(save.Path())) {
      if (entry.is_regular_file() && entry.path().filename() != "商品记录.tsv") {
        files[fs::relative(entry.path(), save.Path()).string()] = test::ReadFile(entry.path());
      }
    }
    return files;
  }

  test::TempFolder program;
  test::TempFolder save;
  test::LoopbackServer server;
  test::LoopbackProxy proxy{server};
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  test::RecordingWindow window;
  LogicThreads threads;
  Session session{context, threads};
};

// What one product at a time gives for the shop's list: the albums in list order, the titles that
// collide counted in that order, the product that is gone left out.
std::map<std::string, std::string> OneAtATime() {
  const std::map<std::string, std::string> folderOf = {
      {"1001", "京东/手机"}, {"1002", "京东/手机 (1)"}, {"1004", "京东/相机"}, {"1005", "京东/手机 (2)"}};
  std::map<std::string, std::string> files;
  for (const ShopProduct& product : kShop) {
    if (product.title.empty()) continue;
    const std::string folder = folderOf.at(product.sku);
    for (int k = 1; k <= product.pictures; ++k)
      files[folder + "/主图_" + std::to_string(k) + ".jpg"] = PictureBytes(product.sku, k);
    files[folder + "/pic.kvt"] = test::Utf16Le(FromUtf8(PictureAddress(product.sku, 1, "n0")));
  }
  return files;
}

// Where a window call came first in the calls recorded; the count of calls when it never came.
std::size_t FirstCall(const test::RecordingWindow& window, const std::string& op) {
  const std::vector<std::string> ops = window.OpNames();
  return static_cast<std::size_t>(std::find(ops.begin(), ops.end(), op) - ops.begin());
}

TEST_F(ProductListTest, APipelinedListGivesTheFilesAndNamesOfOneProductAtATime) {
  struct Case {
    std::string name;
    std::map<std::string, std::chrono::milliseconds> pageDelay, pictureDelay;
    std::uint16_t threads;
  };
  const std::vector<Case> cases = {
      {"no delays", {}, {}, 4},
      // The second page comes long before the first: the first is still listed first.
      {"the first page is the slowest", {{"1001", 400ms}}, {}, 4},
      {"the later pages are slow", {{"1004", 200ms}, {"1005", 300ms}}, {}, 2},
      // The next albums are listed and fetched while the first one's pictures still load.
      {"the first album's pictures are slow", {}, {{"1001", 300ms}}, 3},
      {"one thread", {{"1002", 100ms}}, {{"1004", 100ms}}, 1},
      // The download waits for albums still to be listed, then for the pictures of the last one.
      {"a slow page between slow pictures", {{"1004", 300ms}}, {{"1002", 150ms}, {"1005", 150ms}}, 2},
      {"every picture slow on one thread", {}, {{"1001", 60ms}, {"1002", 60ms}, {"1004", 60ms}, {"1005", 60ms}}, 1},
  };
  // The window downloads a list once it is retrieved; velkado-cli while it is being retrieved.
  for (const bool overlap : {false, true}) {
    session.OverlapListDownloads(overlap);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (overlap ? " (overlapping)" : " (one after the other)"));
      fs::remove_all(save.Path());
      fs::create_directories(save.Path());
      Serve(c.pageDelay, c.pictureDelay);
      context.state.settings.Change([&](Settings& all) {
        for (DownloadLimits& limits : all.downloadLimits) limits = {0, 0, c.threads, 30};
      });
      test::RecordingWindow caseWindow;
      context.AttachWindow(caseWindow);
      session.SetSaveFolder(save.Folder());
      std::u16string list;
      for (const ShopProduct& product : kShop) list += FromUtf8(PageAddress(product.sku)) + u"\r\n";

      ASSERT_EQ(session.StartRetrieval(list), CommandOutcome::Started);
      ASSERT_TRUE(caseWindow.WaitForCall("EndDownloadUi", 1, 60s));
      ASSERT_TRUE(threads.WaitNone(30s));
      ASSERT_TRUE(context.liveWorkers.WaitNone(30s));

      EXPECT_EQ(SavedFiles(), OneAtATime());
      EXPECT_EQ(ReadDoneProducts(save.Folder() + u"京东/"),
                (std::unordered_set<std::u16string>{u"1001", u"1002", u"1004", u"1005"}));
      const std::vector<std::u16string> status = caseWindow.TextsOf("SetStatusLine");
      EXPECT_NE(std::find(status.begin(), status.end(), u"共5个商品：成功4个，失败1个"), status.end());
      // The job's last word keeps the list's tally in sight.
      EXPECT_EQ(status.back(), u"下载完毕，共5个商品：成功4个，失败1个");
      EXPECT_EQ(caseWindow.CountOf("BeginDownloadUi"), 1u);
      // The window's download waits for the retrieval's end. When overlapping, whether the job's
      // thread begins before the last fast page is read is timing; the overlap itself is shown by
      // AnOverlappingListFetchesPicturesWhileLaterPagesAreRead, by ordering.
      if (!overlap) {
        EXPECT_GT(FirstCall(caseWindow, "BeginDownloadUi"), FirstCall(caseWindow, "EndRetrievalUi"));
      }
      EXPECT_EQ(caseWindow.CountOf("ShowMessage"), 0u);
      EXPECT_EQ(caseWindow.CountOf("OfferLogin"), 0u);
      EXPECT_EQ(context.state.keptPages.Count(), 0u);  // every page let go once its pictures were listed
      ASSERT_EQ(AlbumCount(context.state.albumList), 5);
      const AlbumRecord& gone = AlbumAt(context.state.albumList, 2);
      EXPECT_EQ(gone.pageUrl, u"http://item.jd.com/1003.html");
      EXPECT_EQ(ListRowTexts(3, gone)[3], u"读取商品页面失败：服务器回答 HTTP 404 Not Found");
      EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
      EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
      context.AttachWindow(window);
    }
  }
}

// While the last page of the list is still being read, the first album's pictures are already on
// their way: the last page answers only once the first picture was asked for.
TEST_F(ProductListTest, AnOverlappingListFetchesPicturesWhileLaterPagesAreRead) {
  session.OverlapListDownloads(true);
  Serve({}, {});
  std::atomic<bool> pictureAsked{false};
  std::atomic<bool> pageWaited{false};
  const std::string firstPicture = PictureBytes("1001", 1);
  server.RouteHandler(PictureAddress("1001", 1, "n0"), [&, firstPicture](const test::ReceivedRequest&) {
    pictureAsked = true;
    return test::HttpReply(200, "OK", firstPicture, "Content-Type: image/jpeg\r\n");
  });
  const std::string page =
      "<html><div id=\"product-intro\"><h1>手机</h1><div class=\"spec-items\"><ul><li><img src=\"" +
      PictureAddress("1005", 1, "n5") + "\"></li><li><img src=\"" + PictureAddress("1005", 2, "n5") +
      "\"></li></ul></div></html>";
  server.RouteHandler(PageAddress("1005"), [&, page](const test::ReceivedRequest&) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!pictureAsked && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    pageWaited = pictureAsked.load();
    return test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=utf-8\r\n");
  });
  session.SetSaveFolder(save.Folder());
  std::u16string list;
  for (const ShopProduct& product : kShop) list += FromUtf8(PageAddress(product.sku)) + u"\n";

  ASSERT_EQ(session.StartRetrieval(list), CommandOutcome::Started);
  ASSERT_TRUE(window.WaitForCall("EndDownloadUi", 1, 60s));
  ASSERT_TRUE(threads.WaitNone(30s));
  ASSERT_TRUE(context.liveWorkers.WaitNone(30s));
  EXPECT_TRUE(pageWaited);
  EXPECT_EQ(SavedFiles(), OneAtATime());
}

// In an overlapping list either stop ends the retrieval and the download together: pressed while
// the first album's first picture loads, no product after the one being read is listed and no
// picture after that one is fetched.
TEST_F(ProductListTest, EitherStopEndsAnOverlappingListAsAWhole) {
  struct Case {
    std::string name;
    std::function<CommandOutcome(Session&)> press;
  };
  const std::vector<Case> cases = {
      {"终止下载", [](Session& s) { return s.StartDownload(u"", {}); }},
      {"终止获取", [](Session& s) { return s.StartRetrieval(u""); }},
  };
  session.OverlapListDownloads(true);
  context.state.settings.Change([](Settings& all) {
    for (DownloadLimits& limits : all.downloadLimits) limits = {0, 0, 1, 30};
  });
  session.SetSaveFolder(save.Folder());
  std::u16string list;
  for (const ShopProduct& product : kShop) list += FromUtf8(PageAddress(product.sku)) + u" ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(save.Path());
    fs::create_directories(save.Path());
    Serve({}, {});
    std::atomic<int> pictures{0};
    std::atomic<bool> pressed{false};
    for (const ShopProduct& product : kShop) {
      for (int k = 1; k <= product.pictures; ++k) {
        const bool stopHere = product.sku == "1001" && k == 1;
        const std::string bytes = PictureBytes(product.sku, k);
        server.RouteHandler(PictureAddress(product.sku, k, "n0"), [&, stopHere, bytes](const test::ReceivedRequest&) {
          ++pictures;
          if (stopHere) {
            EXPECT_EQ(c.press(session), CommandOutcome::StopRequested);
            pressed = true;
          }
          return test::HttpReply(200, "OK", bytes, "Content-Type: image/jpeg\r\n");
        });
      }
    }
    // The second product's page is read while the first picture loads, and answers after the press.
    const std::string page = "<html><div id=\"product-intro\"><h1>手机</h1><div class=\"spec-items\"><ul><li><img src=\"" +
                             PictureAddress("1002", 1, "n5") + "\"></li></ul></div></html>";
    server.RouteHandler(PageAddress("1002"), [&, page](const test::ReceivedRequest&) {
      const auto until = std::chrono::steady_clock::now() + 20s;
      while (!pressed && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
      return test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=utf-8\r\n");
    });
    test::RecordingWindow caseWindow;
    context.AttachWindow(caseWindow);

    ASSERT_EQ(session.StartRetrieval(list), CommandOutcome::Started);
    ASSERT_TRUE(caseWindow.WaitForCall("EndDownloadUi", 1, 60s));
    ASSERT_TRUE(threads.WaitNone(30s));
    ASSERT_TRUE(context.liveWorkers.WaitNone(30s));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(AlbumCount(context.state.albumList), 2);  // the product being read when the stop came is still listed
    EXPECT_FALSE(fs::exists(save.Path() / "京东" / "手机" / "主图_2.jpg"));
    EXPECT_FALSE(fs::exists(save.Path() / "京东" / "手机" / "pic.kvt"));  // not whole: no history
    EXPECT_FALSE(fs::exists(save.Path() / "京东" / "手机 (1)"));
    EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);
    EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
    context.AttachWindow(window);
  }
}

// "终止获取" ends the list where it is: the products listed stay, nothing is downloaded; "终止下载"
// ends the whole list's download: no picture of a later album starts.
TEST_F(ProductListTest, EitherStopEndsTheWholeList) {
  context.state.settings.Change([](Settings& all) {
    for (DownloadLimits& limits : all.downloadLimits) limits = {0, 0, 1, 30};
  });
  std::u16string list;
  for (const ShopProduct& product : kShop) list += FromUtf8(PageAddress(product.sku)) + u" ";
  session.SetSaveFolder(save.Folder());

  // While the second product is listed, the button is pressed again.
  Serve({}, {});
  window.SetOnCall([&](const test::WindowCall& call) {
    if (call.op == "AddAlbumRow" && call.numbers == std::vector<long long>{1}) {
      EXPECT_EQ(session.StartRetrieval(u""), CommandOutcome::StopRequested);
    }
  });
  ASSERT_EQ(session.StartRetrieval(list), CommandOutcome::Started);
  ASSERT_TRUE(window.WaitForCall("EndRetrievalUi", 1, 30s));
  ASSERT_TRUE(threads.WaitNone(30s));
  window.SetOnCall(nullptr);
  EXPECT_EQ(AlbumCount(context.state.albumList), 2);
  EXPECT_EQ(window.CountOf("BeginDownloadUi"), 0u);
  EXPECT_FALSE(fs::exists(save.Path() / "京东"));
  EXPECT_EQ(context.state.retrievalState, RetrievalState::Idle);

  // The download stopped while the second album's first picture loads, on one thread.
  std::atomic<int> pictures{0};
  for (const ShopProduct& product : kShop) {
    for (int k = 1; k <= product.pictures; ++k) {
      const bool stopHere = product.sku == "1002" && k == 1;
      const std::string bytes = PictureBytes(product.sku, k);
      server.RouteHandler(PictureAddress(product.sku, k, "n0"), [&, stopHere, bytes](const test::ReceivedRequest&) {
        ++pictures;
        if (stopHere) {
          EXPECT_EQ(session.StartDownload(u"", {}), CommandOutcome::StopRequested);
        }
        return test::HttpReply(200, "OK", bytes, "Content-Type: image/jpeg\r\n");
      });
    }
  }
  ASSERT_EQ(session.StartRetrieval(list), CommandOutcome::Started);
  ASSERT_TRUE(window.WaitForCall("EndDownloadUi", 1, 30s));
  ASSERT_TRUE(threads.WaitNone(30s));
  ASSERT_TRUE(context.liveWorkers.WaitNone(30s));
  EXPECT_EQ(pictures, 3);  // the first album's two, the second's first
  EXPECT_TRUE(fs::exists(save.Path() / "京东" / "手机" / "pic.kvt"));
  EXPECT_FALSE(fs::exists(save.Path() / "京东" / "手机 (1)" / "pic.kvt"));
  EXPECT_FALSE(fs::exists(save.Path() / "京东" / "相机"));
  EXPECT_EQ(context.state.downloadState, DownloadState::Idle);
}

}  // namespace
}  // namespace velkado
