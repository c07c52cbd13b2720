// The workbook a download job leaves: a list of three products over loopback (the real 2018 page
// with its colours, description and video; a product whose pictures all fail; a product whose page
// is not there), read back from the .xlsx: cells, links, frozen header, filter and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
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
#include "sheet/job_sheet.h"
#include "sheet/workbook_writer.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "support/sheet_shop.h"
#include "support/workbook_reader.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using namespace test;
namespace fs = std::filesystem;

const fs::path kShop = fs::path(VELKADO_FIXTURES_DIR) / "shop";

// The shop's pictures and their sizes; each picture address gets one of them.
struct ShopPicture {
  const char* file;
  int width, height;
};
constexpr ShopPicture kPictures[] = {{"picture1.jpg", 16, 16}, {"picture2.png", 4, 3}, {"picture4.jpg", 24, 16},
                                     {"picture5.png", 5, 4}, {"picture3.gif", 4, 4}, {"picture15.png", 120, 100}};

class JobWorkbookTest : public ::testing::Test {
 protected:
  JobWorkbookTest() {
    context.AttachWindow(window);
    context.state.ready = true;
    context.state.programFolder = program.Folder();
    context.state.settings.LoadSettings(program.Folder());
    context.state.settings.Change([](Settings& s) {
      s.downloadLimits[SITE_JD].threadCount = 3;
      s.namingRules[SITE_JD].saveFlags |= FLAG_NO_ORIGINALS;  // one request per picture
    });
  }
  ~JobWorkbookTest() override { EXPECT_TRUE(context.liveWorkers.WaitNone(30s)); }

  void ServeShop() {
    ServeSheetShop(server, [](const std::string& target) {
      const ShopPicture& picture = kPictures[std::hash<std::string>{}(target) % std::size(kPictures)];
      return HttpReply(200, "OK", ReadFile(kShop / picture.file), "Content-Type: image/jpeg\r\n");
    });
  }

  // Retrieves the list and downloads all it listed, as the window's button does.
  void RetrieveAndDownload(const std::string& addresses) {
    const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(addresses));
    ASSERT_TRUE(retrieved.downloadNow);
    RunDownloadJob(context, {save.Folder(), retrieved.albums});
    ASSERT_TRUE(server.WaitUntilIdle());
  }

  std::vector<fs::path> Workbooks() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(save.Path() / "京东")) {
      if (entry.path().extension() == ".xlsx" || entry.path().extension() == ".part") found.push_back(entry.path());
    }
    return found;
  }

  const std::string kProduct = kSheetShopProduct;
  const std::string kFailing = kSheetShopFailing;
  const std::string kUnread = kSheetShopUnread;
  TempFolder program;
  TempFolder save;
  LoopbackServer server;
  LoopbackProxy proxy{server};
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
};

TEST_F(JobWorkbookTest, AListOfThreeProductsGivesOneRowEachAndOneRowPerPictureWithItsThumbnail) {
  ServeShop();
  RetrieveAndDownload(kProduct + "\n" + kFailing + "\n" + kUnread);

  // One workbook, under its dated name, nothing temporary beside it; the window was told.
  const std::vector<fs::path> books = Workbooks();
  ASSERT_EQ(books.size(), 1u);
  const std::string name = books[0].filename().string();
  EXPECT_TRUE(name.starts_with("商品表-") && name.size() == std::string("商品表-20260101-120000.xlsx").size()) << name;
  EXPECT_EQ(window.TextsOf("ShowProductSheet"), std::vector<std::u16string>{FromUtf8(books[0].string())});
  ASSERT_FALSE(window.TextsOf("SetStatusLine").empty());
  EXPECT_TRUE(window.TextsOf("SetStatusLine").back().ends_with(u"商品表：" + FromUtf8(name)));

  const std::optional<Workbook> book = ReadWorkbook(books[0].string());
  ASSERT_TRUE(book);
  ASSERT_EQ(book->sheets.size(), 2u);
  const SheetContent* products = book->Sheet("商品");
  const SheetContent* pictures = book->Sheet("图片");
  ASSERT_TRUE(products && pictures);

  const std::vector<std::string> productHeader = {"序号", "商品编号", "标题", "店铺", "品牌", "价格", "颜色/规格",
                                                  "主图", "SKU图", "详情图", "视频", "规格参数", "商品地址", "状态"};
  for (std::size_t c = 0; c < productHeader.size(); ++c) EXPECT_EQ(products->At(ColumnName(c) + "1"), productHeader[c]);
  EXPECT_EQ(products->RowCount(), 4u);
  EXPECT_EQ(products->frozenTopLeft, "A2");
  EXPECT_EQ(products->filter, "A1:N4");
  // Printed across: every column on one page's width, the header on every page.
  for (const SheetContent* sheet : {products, pictures}) {
    EXPECT_EQ(sheet->printOrientation, "landscape");
    EXPECT_EQ(sheet->printPagesWide, 1);
    EXPECT_EQ(sheet->printTitles, "'" + sheet->name + "'!$1:$1");
  }
  // The product with colours, a description and a video: everything from its page.
  const std::map<std::string, std::string> first = {
      {"A2", "1"}, {"B2", "3888216"}, {"C2", "【新年货】华为 畅享6 金色 移动联通电信4G手机 双卡双待"},
      {"D2", "华为京东自营官方旗舰店"}, {"E2", "华为（HUAWEI）"}, {"G2", "全网通、移动定制版；灰色、金色、白色"},
      {"H2", "8"}, {"I2", "3"}, {"J2", "2"}, {"K2", "有"}, {"M2", kProduct}, {"N2", "完成"}};
  for (const auto& [ref, text] : first) EXPECT_EQ(products->At(ref), text) << ref;
  EXPECT_EQ(products->At("F2"), "");  // the page carries no price
  EXPECT_NE(products->At("L2").find("商品名称：华为畅享6\n"), std::string::npos) << products->At("L2");
  EXPECT_EQ(products->links.at("M2"), kProduct);
  // The product whose two pictures failed, and the one whose page was not there.
  EXPECT_EQ(products->At("B3"), "801");
  EXPECT_EQ(products->At("H3"), "0");
  EXPECT_EQ(products->At("K3"), "无");
  EXPECT_EQ(products->At("N3"), "失败：服务器回答 HTTP 404");
  EXPECT_EQ(products->At("B4"), "901");
  EXPECT_EQ(products->At("C4"), "");  // no title but one made of its address
  EXPECT_EQ(products->At("N4"), "未读取：读取商品页面失败：服务器回答 HTTP 404 Not Found");
  // Chinese titles are wider than their character count.
  EXPECT_GE(products->columnWidths.at("C"), 2.0 * 20);

  const std::vector<std::string> pictureHeader = {"商品编号", "相册", "序号", "缩略图", "文件",
                                                  "宽", "高", "大小(KB)", "来源地址", "状态"};
  for (std::size_t c = 0; c < pictureHeader.size(); ++c) EXPECT_EQ(pictures->At(ColumnName(c) + "1"), pictureHeader[c]);
  // 8 gallery pictures and the video, 1 + 2 of the colours, 2 of the description, 2 that failed.
  const std::size_t rows = 8 + 1 + 3 + 2 + 2;
  ASSERT_EQ(pictures->RowCount(), rows + 1);
  EXPECT_EQ(pictures->frozenTopLeft, "A2");
  EXPECT_EQ(pictures->filter, "A1:J" + std::to_string(rows + 1));
  std::map<std::string, int> albums;
  std::vector<std::string> withPicture;
  const fs::path site = save.Path() / "京东";
  for (std::size_t row = 2; row <= rows + 1; ++row) {
    const std::string r = std::to_string(row);
    SCOPED_TRACE(pictures->At("E" + r));
    ++albums[pictures->At("B" + r)];
    const std::string status = pictures->At("J" + r);
    if (status != "完成") {
      EXPECT_EQ(pictures->At("A" + r), "801");
      EXPECT_EQ(status, "失败：服务器回答 HTTP 404");
      EXPECT_FALSE(pictures->links.contains("E" + r));  // no file to link to
      EXPECT_EQ(pictures->At("F" + r), "");
      continue;
    }
    // The link leads from the workbook's folder to the file; its size and the file's agree.
    ASSERT_TRUE(pictures->links.contains("E" + r));
    const fs::path file = site / pictures->links.at("E" + r);
    ASSERT_TRUE(fs::is_regular_file(file)) << pictures->links.at("E" + r);
    EXPECT_EQ(file.filename().string(), pictures->At("E" + r));
    EXPECT_NEAR(std::stod(pictures->At("H" + r)), static_cast<double>(fs::file_size(file)) / 1024.0, 1e-9);
    EXPECT_TRUE(pictures->At("I" + r).starts_with("http://"));
    if (pictures->At("B" + r) == "视频") {
      EXPECT_EQ(pictures->At("F" + r), "");  // a video has no size a picture header tells
      continue;
    }
    withPicture.push_back("D" + r);
    const std::string bytes = ReadFile(file);
    const auto shop = std::find_if(std::begin(kPictures), std::end(kPictures),
                                   [&](const ShopPicture& p) { return ReadFile(kShop / p.file) == bytes; });
    ASSERT_NE(shop, std::end(kPictures));
    EXPECT_EQ(pictures->At("F" + r), std::to_string(shop->width));
    EXPECT_EQ(pictures->At("G" + r), std::to_string(shop->height));
  }
  EXPECT_EQ(albums, (std::map<std::string, int>{{"主图", 8 + 2}, {"视频", 1}, {"SKU图：灰色", 1}, {"SKU图：白色", 2},
                                                 {"详情图", 2}}));
  // A thumbnail in the 缩略图 cell of every picture saved, and of nothing else.
  std::vector<std::string> drawn = pictures->pictureCells;
  std::sort(drawn.begin(), drawn.end());
  std::sort(withPicture.begin(), withPicture.end());
  EXPECT_EQ(drawn, withPicture);
  EXPECT_EQ(withPicture.size(), 13u);
  // Each thumbnail ends in the cell it starts in, the tall ones among them: one reaching into the rows below is drawn
  // stretched over them, over the next row's thumbnail.
  EXPECT_EQ(pictures->pictureEndCells, pictures->pictureCells);
  // The header and a row without a thumbnail (the video's) are a line high, not a thumbnail high.
  const auto videoRow = std::find_if(pictures->cells.begin(), pictures->cells.end(), [](const auto& cell) {
    return cell.first.starts_with("B") && cell.second == "视频";
  });
  ASSERT_NE(videoRow, pictures->cells.end());
  for (const std::size_t row : {std::size_t{1}, static_cast<std::size_t>(std::stoul(videoRow->first.substr(1)))}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(pictures->rowHeights.contains(row));
    EXPECT_LT(pictures->rowHeights.at(row), pictures->defaultRowHeight / 2);
  }
  EXPECT_TRUE(std::any_of(withPicture.begin(), withPicture.end(),
                          [&](const std::string& cell) { return pictures->At("G" + cell.substr(1)) == "100"; }));
  EXPECT_GE(book->mediaFiles, 1u);
  EXPECT_LE(book->mediaFiles, std::size(kPictures));  // the same small picture is stored once
}

// A stop before the job came to the products still leaves the workbook of what it did: every
// product named, none read.
TEST_F(JobWorkbookTest, AJobStoppedBeforeItsProductsStillWritesTheirRows) {
  ServeShop();
  const RetrievalResult retrieved = RunRetrieval(context, FromUtf8(kProduct + "\n" + kFailing));
  ASSERT_TRUE(retrieved.downloadNow);
  context.state.downloadState = DownloadState::StopRequested;
  RunDownloadJob(context, {save.Folder(), retrieved.albums});

  const std::vector<fs::path> books = Workbooks();
  ASSERT_EQ(books.size(), 1u);
  const std::optional<Workbook> book = ReadWorkbook(books[0].string());
  ASSERT_TRUE(book);
  const SheetContent* products = book->Sheet("商品");
  ASSERT_TRUE(products);
  EXPECT_EQ(products->RowCount(), 3u);
  EXPECT_EQ(products->At("B2"), "3888216");
  EXPECT_EQ(products->At("N2"), "未读取：下载已终止");
  EXPECT_EQ(products->At("N3"), "未读取：下载已终止");
  EXPECT_EQ(book->Sheet("图片")->RowCount(), 1u);  // the header alone
}

// The option off: no workbook. A workbook that cannot be written leaves nothing under its name,
// nor a temporary file, and the status line says so.
TEST_F(JobWorkbookTest, TheOptionOffWritesNoneAndAFailedWriteLeavesNothing) {
  server.Route(kFailing, SheetShopHtml(SheetShopPage("801", "坏图商品", 1)));
  context.state.settings.Change([](Settings& s) { s.namingRules[SITE_JD].saveFlags |= FLAG_NO_PRODUCT_SHEET; });
  RetrieveAndDownload(kFailing);
  EXPECT_TRUE(Workbooks().empty());
  EXPECT_TRUE(window.TextsOf("ShowProductSheet").empty());

  context.state.settings.Change([](Settings& s) { s.namingRules[SITE_JD].saveFlags &= ~FLAG_NO_PRODUCT_SHEET; });
  // The chosen name is a folder: the rename cannot replace it.
  const fs::path taken = save.Path() / "taken.xlsx";
  fs::create_directories(taken / "inside");
  context.state.sheet.file = FromUtf8(taken.string());
  RetrieveAndDownload(kFailing);
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  for (const auto& entry : fs::directory_iterator(save.Path())) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
  }
  EXPECT_TRUE(window.TextsOf("ShowProductSheet").empty());
  EXPECT_TRUE(window.TextsOf("SetStatusLine").back().ends_with(u"商品表未能写入"));
}

// Two jobs in the same second keep both workbooks.
TEST(WorkbookPath, ADatedNameThatIsTakenGetsANumber) {
  const TempFolder folder;
  const std::time_t when = 1767225600;  // 2026-01-01 00:00:00 UTC
  const std::u16string first = WorkbookPathIn(folder.Folder(), when);
  EXPECT_TRUE(first.starts_with(folder.Folder() + u"商品表-2026")) << ToUtf8(first);
  EXPECT_TRUE(first.ends_with(u".xlsx"));
  std::ofstream(ToUtf8(first)) << "x";
  const std::u16string second = WorkbookPathIn(folder.Folder(), when);
  EXPECT_EQ(second, first.substr(0, first.size() - 5) + u"-2.xlsx");
}

}  // namespace
}  // namespace velkado
