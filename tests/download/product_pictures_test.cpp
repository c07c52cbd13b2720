/*
 * Gives gallery pages, from fixture files or written inline, to CollectProductPictures and checks
 * the addresses, names and headers it lists, the messages it shows and the log.err it leaves. A
 * test sets flags and the page's address first, then keeps the page, then calls List, which puts
 * the outcome in `listed` and `problem` for the small readers to pick apart. That order matters,
 * because keeping a page takes the address as it stands at that moment. Two tables of strips run
 * through the same steps as the single tests.
 */
#include "download/product_pictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/gallery_messages.h"
#include "core/album_list.h"
#include "core/album_pictures.h"
#include "core/picture_address.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/temp_folder.h"
#include "download/download_history.h"
#include "download/download_lists.h"
#include "download/picture_collector.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {
namespace {

using test::ReadBytes;
using test::TempFolder;

// Reads the raw bytes, whitespace and line ends included, before decoding them as UTF-8. A fixture
// that cannot be opened fails the test but does not stop it: the page is then empty.
std::u16string FixturePage(const std::string& name) {
  std::ifstream in(std::string(VELKADO_FIXTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  return FromUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Written out in plain so that the tests do not compare the program's text with itself; the
// GalleryMessages test ties it to the stored message.
const std::u16string kGalleryEnd = u"主图列表已读取完毕";
const std::u16string kMissing = u"获取信息出错(2),请将程序目录下的log.err文件发给作者,以便修改";

// Holds one album, at index 0, which each List call of a test lists again. `listed` and `problem`
// are replaced by each call, while the window keeps its calls, so a test that lists more than once
// has to count messages from where it stood.
class ListingTest : public ::testing::Test {
 protected:
  ListingTest() {
    context.AttachWindow(window);
    context.state.programFolder = program.Folder();
    context.state.downloadState = DownloadState::Running;
    AlbumRecord record;
    // The name is also the album's folder under the save folder, which is why the history tests
    // create a folder of this name themselves.
    record.name = u"测试商品";
    AddAlbum(context.state.albumList, record);
    // The strip's own rules first: one "/n0/" address per picture, as without originals.
    SetFlags(FLAG_NO_ORIGINALS);
  }

  // Replaces the whole flag value instead of adding to it. Passing FLAG_SKIP_DOWNLOADED alone
  // therefore drops the constructor's FLAG_NO_ORIGINALS and turns originals on.
  void SetFlags(std::uint16_t flags) {
    context.state.settings.Change([flags](Settings& all) { all.namingRules[SITE_JD].saveFlags = flags; });
  }
  // The page the retrieval kept for the album, from `keptUrl`.
  void KeepPage(std::u16string text) { context.state.keptPages.Keep(0, {std::move(text), keptUrl, GallerySource::DesktopStrip}); }
  // Names both flags because SetFlags would otherwise drop the one set by the constructor.
  void SkipDownloaded() { SetFlags(FLAG_SKIP_DOWNLOADED | FLAG_NO_ORIGINALS); }

  // The album's gallery as the job lists it into the save folder.
  void List() {
    // The record is looked up at each call, so a pageUrl that a test sets beforehand is part of
    // what gets listed.
    const JobAlbum album{0, AlbumAt(context.state.albumList, 0)};
    PictureCollector pictures(save.Folder(), album.record, context.state.settings.NamingRulesOf(SITE_JD), {1, 1},
                              window);
    // The pictures are taken out after the call whatever it returned, so a listing that stopped
    // early or found no gallery still shows what it had gathered.
    problem = CollectProductPictures(context, album, 1, pictures);
    listed = pictures.Take();
  }

  std::vector<std::u16string> Descriptions() const {
    // With the default rules a picture's file name is its description + ".jpg".
    std::vector<std::u16string> names;
    for (const NamedPicture& picture : listed.pictures) {
      // Cuts four characters without looking at them: "主图_2.jpg" becomes "主图_2", and any other
      // ending of four characters would go the same way.
      names.push_back(picture.fileName.substr(0, picture.fileName.size() - 4));
    }
    return names;
  }
  // An entry with a fallback stays one string here, with its two addresses joined by "\r\n".
  std::vector<std::u16string> Urls() const {
    std::vector<std::u16string> urls;
    for (const NamedPicture& picture : listed.pictures) urls.push_back(picture.address);
    return urls;
  }
  // One string per picture, empty where it has no headers, so the positions match those of Urls.
  std::vector<std::u16string> Headers() const {
    std::vector<std::u16string> headers;
    for (const NamedPicture& picture : listed.pictures) headers.push_back(picture.headers);
    return headers;
  }

  // log.err is looked for in `program` and the album's folder in `save`. Both are declared before
  // the context and so outlive it.
  TempFolder program;
  TempFolder save;
  // Empty unless a test sets it, which leaves protocol-relative addresses without a scheme to
  // take.
  std::u16string keptUrl;
  AlbumPictures listed;
  std::u16string problem;
  RunContext context;
  test::RecordingWindow window;
};

TEST(GalleryMessages, TheEndMessageRevealsToItsWording) { EXPECT_EQ(RevealProgramText(MSG_GALLERY_END), kGalleryEnd); }

TEST_F(ListingTest, OnlyAddressesWithTheSchemeBecomeFullSizePictures) {
  KeepPage(FixturePage("gallery_two_pieces.html"));
  List();

  EXPECT_EQ(Urls(),
            std::vector<std::u16string>{u"http://img10.360buyimg.com/n0/jfs/t1/aa/11.jpg"});
  EXPECT_EQ(Descriptions(), std::vector<std::u16string>{u"主图_1"});
  EXPECT_EQ(Headers(), std::vector<std::u16string>{u""});
  EXPECT_EQ(window.TextsOf("ShowMessage"), std::vector<std::u16string>{kGalleryEnd});
  EXPECT_FALSE(std::filesystem::exists(program.Path() / "log.err"));
}

TEST_F(ListingTest, SkippedPiecesKeepTheirNumbers) {
  KeepPage(FixturePage("gallery_four_pieces.html"));
  List();

  // The first piece gives no picture but still uses up number 1, so the three that do are named
  // from 2 to 4.
  EXPECT_EQ(Urls(), (std::vector<std::u16string>{
                                              u"http://img10.360buyimg.com/n0/jfs/t1/1.jpg",
                                              u"http://img11.360buyimg.com/n0/jfs/t1/2.png",
                                              u"http://img12.360buyimg.com/n0/jfs/n0/3.jpg",
                                          }));
  EXPECT_EQ(Descriptions(), (std::vector<std::u16string>{u"主图_2", u"主图_3", u"主图_4"}));
  EXPECT_EQ(window.TextsOf("ShowMessage"), std::vector<std::u16string>{kGalleryEnd});
}

TEST_F(ListingTest, AHistoryMatchEndsTheListingWithoutAMessage) {
  SkipDownloaded();
  std::filesystem::create_directory(save.Path() / "测试商品");
  // The history names the picture of piece 4. Pieces 2 and 3 come before it and are kept, and the
  // listing ends at the match.
  WriteHistory(save.Folder() + FromUtf8("测试商品") + u"/", u"http://img12.360buyimg.com/n0/jfs/n0/3.jpg");
  KeepPage(FixturePage("gallery_four_pieces.html"));
  List();

  EXPECT_EQ(Descriptions(), (std::vector<std::u16string>{u"主图_2", u"主图_3"}));
  EXPECT_TRUE(listed.historyReached);
  EXPECT_EQ(listed.skipped, 1u);  // the history's picture, the last of three
  EXPECT_EQ(window.CountOf("ShowMessage"), 0U);
}

TEST_F(ListingTest, AStopDuringTheListingHandsOverNothingMore) {
  window.SetOnCall([this](const test::WindowCall& call) {
    // The window runs this inside List, so the stop arrives between two pictures: number 2 is
    // already listed, while 3 and 4 never are.
    if (call.op == "SetProgressLine") context.state.downloadState = DownloadState::StopRequested;
  });
  KeepPage(FixturePage("gallery_four_pieces.html"));
  List();

  EXPECT_EQ(Descriptions(), std::vector<std::u16string>{u"主图_2"});
  // The listing leaves the request standing instead of resetting the state.
  EXPECT_EQ(context.state.downloadState, DownloadState::StopRequested);
  EXPECT_EQ(window.CountOf("ShowMessage"), 0U);
}

// Three ways to have no gallery. In the second page the marker is at position 0, which counts as
// missing, while the strips further down have at least a tag opening before it.
TEST_F(ListingTest, AMissingGalleryIsDumpedToLogErr) {
  const std::vector<std::u16string> pages = {
      FixturePage("gallery_missing.html"),
      u"class=\"spec-items\"><img src=\"http://a/n5/1.jpg\"></ul>",  // a strip only at the very start
      u"",
  };
  for (const std::u16string& page : pages) {
    SCOPED_TRACE(ToUtf8(page));
    // Removes the dump of the round before, so the bytes read below can only come from this page.
    std::filesystem::remove(program.Path() / "log.err");
    KeepPage(page);
    const std::size_t messagesBefore = window.CountOf("ShowMessage");
    List();

    // The dump is the page as UTF-16LE after the mark FF FE; the empty page leaves just those two
    // bytes.
    EXPECT_EQ(ReadBytes(program.Path() / "log.err"), "\xFF\xFE" + Utf16LeBytes(page));
    // Stops here on a wrong count, since back() on an empty list would be undefined.
    ASSERT_EQ(window.CountOf("ShowMessage"), messagesBefore + 1);
    EXPECT_EQ(window.TextsOf("ShowMessage").back(), kMissing);
    EXPECT_EQ(problem, kMissing);
    EXPECT_TRUE(Urls().empty());
  }
  // A missing gallery never gets as far as making the album folder.
  EXPECT_FALSE(std::filesystem::exists(save.Path() / "测试商品"));
}

TEST_F(ListingTest, AnOldDumpIsReplaced) {
  test::WriteBytes(program.Path() / "log.err", std::string(5000, 'x'));
  KeepPage(u"页");
  List();
  // The character is U+9875, stored low byte first as 75 98, so the file is 4 bytes long. Had the
  // old file been written over without being cut, 4996 of its bytes would remain.
  EXPECT_EQ(ReadBytes(program.Path() / "log.err"), std::string("\xFF\xFE\x75\x98", 4));
}

struct StripCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits or underscores.
  const char* label;
  std::u16string page;
  std::vector<std::u16string> urls;
};

// Each row gets a fixture of its own, so no page, message or dump carries over between rows.
class ListingStrip : public ListingTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(ListingStrip, ListsTheStripAndEndsWithTheEndMessage) {
  KeepPage(GetParam().page);
  List();
  EXPECT_EQ(Urls(), GetParam().urls);
  // Expected even for a strip with no address: finding the strip decides between this message and
  // the missing-gallery one, not finding pictures in it.
  EXPECT_EQ(window.TextsOf("ShowMessage"), std::vector<std::u16string>{kGalleryEnd});
  EXPECT_FALSE(std::filesystem::exists(program.Path() / "log.err"));
}

// In the first row the picture stands after "</ul>" and so outside the strip. In the third the
// only quote that could close the second address also comes after "</ul>", so that piece is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListingStrip,
    ::testing::Values(
        StripCase{"NoAddressInTheStrip", u"<div class=\"spec-items\"><ul></ul><img src=\"http://a/1.jpg\">", {}},
        StripCase{"WithoutTheEndMarkerTheRestOfThePageCounts",
                  u"<div class=\"spec-items\"><img src=\"http://a/1.jpg\"><img src=\"http://a/2.jpg\">",
                  {u"http://a/1.jpg", u"http://a/2.jpg"}},
        StripCase{"APieceWithoutClosingQuoteIsSkipped",
                  u"<div class=\"spec-items\"><img src=\"http://a/1.jpg\"><img src=\"http://a/2.jpg</ul>\"",
                  {u"http://a/1.jpg"}},
        StripCase{"TheSchemeMayStandAnywhereInTheAddress",
                  u"<b class=\"spec-items\"><img src=\"x?u=http://a/n5/1\">",
                  {u"x?u=http://a/n0/1"}}),
    [](const ::testing::TestParamInfo<StripCase>& param) { return std::string(param.param.label); });

TEST_F(ListingTest, PiecesBeyondNumber65535AreIgnored) {
  // Pieces without the scheme cost nothing, so the limit is reached quickly.
  std::u16string page = u"<div class=\"spec-items\">";
  // Adds pieces 1 to 65534, so last.jpg is number 65535, the highest allowed, and beyond.jpg would
  // be 65536.
  for (std::uint32_t i = 1; i < kMaxGalleryPieces; ++i) page += u"<img src=\"x\">";
  page += u"<img src=\"http://a/last.jpg\"><img src=\"http://a/beyond.jpg\"></ul>";
  KeepPage(page);
  // The clock starts once the page is built and kept, so the time is that of List alone.
  const auto start = std::chrono::steady_clock::now();
  List();
  // A strip of one quote kind once took half a minute here: the other kind was searched per piece.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);

  EXPECT_EQ(Urls(), std::vector<std::u16string>{u"http://a/last.jpg"});
  EXPECT_EQ(Descriptions(), std::vector<std::u16string>{u"主图_65535"});
  EXPECT_EQ(window.TextsOf("ShowMessage"), std::vector<std::u16string>{kGalleryEnd});
}

// The strip as pages have had it since 2015: single quotes, protocol-relative addresses that take
// the scheme of the page they stand on, and a size prefix on the small picture.
struct LaterStripCase {
  const char* label;
  // The address the page was kept from; empty stands for a page whose address is not known.
  std::u16string pageUrl;
  std::u16string strip;
  std::vector<std::u16string> urls;
  // Runs parallel to `urls`; gaps in the numbers show which pieces were skipped.
  std::vector<std::u16string> names;
};
// GoogleTest finds this by the argument's namespace and prints the label for a failing row instead
// of the struct's raw bytes.
void PrintTo(const LaterStripCase& c, std::ostream* out) { *out << c.label; }

class LaterStrip : public ListingTest, public ::testing::WithParamInterface<LaterStripCase> {};

TEST_P(LaterStrip, ListsFullSizePictures) {
  keptUrl = GetParam().pageUrl;
  // The picture after "</ul>" is written just like those of the strip, so it would turn up in the
  // list if the end of the strip were overlooked.
  KeepPage(u"<html><div id=\"spec-list\" class=\"spec-items\"><ul class=\"lh\">" +
                               GetParam().strip + u"</ul></div><img src='//img30.360buyimg.com/detail.jpg'></html>");
  List();
  EXPECT_EQ(Urls(), GetParam().urls);
  EXPECT_EQ(Descriptions(), GetParam().names);
  EXPECT_EQ(window.TextsOf("ShowMessage"), std::vector<std::u16string>{kGalleryEnd});
}

// In the row on quotes, piece 2 has no closing single quote of its own. It must not borrow the one
// inside "c'd.jpg", which belongs to piece 3, so the names are 1 and 3. In the row on size
// prefixes, "s54x54/" stays for want of an underscore, while "/n5/s54x54_x/n5/s54x54_4.jpg" loses
// both prefixes and becomes "/n0/x/n0/4.jpg".
INSTANTIATE_TEST_SUITE_P(
    Cases, LaterStrip,
    ::testing::Values(
        LaterStripCase{
            "HttpsPageGivesHttpsPictures",
            u"https://item.jd.com/3888216.html",
            u"<li><img alt='a' src='//img11.360buyimg.com/n5/s54x54_jfs/t1/a.jpg' data-url='jfs/t1/a.jpg'></li>"
            u"<li><img alt='b' src='//img11.360buyimg.com/n5/s450x450_jfs/t1/b.jpg'></li>",
            {u"https://img11.360buyimg.com/n0/jfs/t1/a.jpg", u"https://img11.360buyimg.com/n0/jfs/t1/b.jpg"},
            {u"主图_1", u"主图_2"}},
        LaterStripCase{"HttpPageGivesHttpPictures",
                       u"http://item.jd.com/3888216.html",
                       u"<li><img src='//img10.360buyimg.com/n5/jfs/t1/a.jpg'></li>",
                       {u"http://img10.360buyimg.com/n0/jfs/t1/a.jpg"},
                       {u"主图_1"}},
        // Both quotes count alike for the numbering; a path without a host is still no picture.
        LaterStripCase{
            "MixedQuotesKeepOneNumbering",
            u"https://item.jd.com/1.html",
            u"<img src=\"http://img10.360buyimg.com/n5/1.jpg\"><img src='//img11.360buyimg.com/n5/2.jpg'>"
            u"<img src='jfs/t1/3.jpg'><img src=\"/n5/jfs/4.jpg\"><img src=\"https://img12.360buyimg.com/n5/5.jpg\">",
            {u"http://img10.360buyimg.com/n0/1.jpg", u"https://img11.360buyimg.com/n0/2.jpg",
             u"https://img12.360buyimg.com/n0/5.jpg"},
            {u"主图_1", u"主图_2", u"主图_5"}},
        // An address ends at its own kind of quote; a piece without it names nothing.
        LaterStripCase{"EachAddressEndsAtItsOwnQuote",
                       u"https://item.jd.com/1.html",
                       u"<img src='//img10.360buyimg.com/n5/a\"b.jpg'><img src='//img10.360buyimg.com/n5/open.jpg>"
                       u"<img src=\"//img10.360buyimg.com/n5/c'd.jpg\">",
                       {u"https://img10.360buyimg.com/n0/a\"b.jpg", u"https://img10.360buyimg.com/n0/c'd.jpg"},
                       {u"主图_1", u"主图_3"}},
        // Only "s<width>x<height>_" right after a small-size segment is a size prefix; every segment is
        // rewritten, as ever.
        LaterStripCase{"OnlyARealSizePrefixGoes",
                       u"https://item.jd.com/1.html",
                       u"<img src='//a.com/n5/s54x54/1.jpg'><img src='//a.com/n5/sx54_2.jpg'>"
                       u"<img src='//a.com/n5/jfs/s54x54_3.jpg'><img src='//a.com/n5/s54x54_x/n5/s54x54_4.jpg'>"
                       u"<img src='//a.com/n5/s54x_5.jpg'>",
                       {u"https://a.com/n0/s54x54/1.jpg", u"https://a.com/n0/sx54_2.jpg",
                        u"https://a.com/n0/jfs/s54x54_3.jpg", u"https://a.com/n0/x/n0/4.jpg",
                        u"https://a.com/n0/s54x_5.jpg"},
                       {u"主图_1", u"主图_2", u"主图_3", u"主图_4", u"主图_5"}},
        // A page kept without its address has nothing to resolve a protocol-relative address against.
        LaterStripCase{"NoPageAddressNoProtocolRelativePictures",
                       u"",
                       u"<img src='//img11.360buyimg.com/n5/1.jpg'><img src='http://img11.360buyimg.com/n5/2.jpg'>",
                       {u"http://img11.360buyimg.com/n0/2.jpg"},
                       {u"主图_2"}}),
    [](const ::testing::TestParamInfo<LaterStripCase>& param) { return std::string(param.param.label); });

// With originals on, each picture is queued as its original with the "/n0/" form as fallback,
// named by the original, with the product page as Referer.
TEST_F(ListingTest, OriginalsComeFirstWithTheN0FormAsFallback) {
  // Overwrites the constructor's FLAG_NO_ORIGINALS, which is what turns originals on here.
  SetFlags(FLAG_FIX_ORDER);
  AlbumAt(context.state.albumList, 0).pageUrl = u"https://item.jd.com/3888216.html";
  keptUrl = u"https://item.jd.com/3888216.html";
  KeepPage(u"<div class=\"spec-items\"><ul>"
                               u"<li><img src='//img11.360buyimg.com/n5/s54x54_jfs/t1/a.jpg.avif'></li>"
                               u"<li><img src='//img10.360buyimg.com/n5/g14/M07/b.jpg'></li></ul></div>");
  List();
  // The first address loses "s54x54_" and ".avif" and is listed under "/sku/", with its "/n0/"
  // form after the line break. The second, under "g14/M07", is listed in its "/n0/" form alone,
  // without a pair.
  EXPECT_EQ(Urls(),
            (std::vector<std::u16string>{
                u"https://img11.360buyimg.com/sku/jfs/t1/a.jpg\r\nhttps://img11.360buyimg.com/n0/jfs/t1/a.jpg",
                u"https://img10.360buyimg.com/n0/g14/M07/b.jpg"}));
  // Both pictures carry the Referer, the one without an original too.
  EXPECT_EQ(Headers(),
            std::vector<std::u16string>(2, u"Referer: https://item.jd.com/3888216.html"));
  EXPECT_EQ(Descriptions(), (std::vector<std::u16string>{u"主图_1", u"主图_2"}));
}

// A history written when only the "/n0/" form was fetched still names the same picture.
TEST_F(ListingTest, AHistoryOfEitherAddressStopsAtThatPicture) {
  const std::u16string page = u"<div class=\"spec-items\"><ul><li><img src='http://img1.360buyimg.com/n5/jfs/t1/1.jpg'>"
                              u"<li><img src='http://img1.360buyimg.com/n5/jfs/t1/2.jpg'></ul>";
  std::filesystem::create_directory(save.Path() / "测试商品");
  for (const std::u16string history :
       {u"http://img1.360buyimg.com/n0/jfs/t1/2.jpg", u"http://img1.360buyimg.com/sku/jfs/t1/2.jpg"}) {
    SCOPED_TRACE(ToUtf8(history));
    // Without FLAG_NO_ORIGINALS each entry is a pair, so a history holding just one of the two
    // addresses has to match either half.
    SetFlags(FLAG_SKIP_DOWNLOADED);
    WriteHistory(save.Folder() + FromUtf8("测试商品") + u"/", history);
    KeepPage(page);
    List();
    // Picture 2 is the one in the history, so only picture 1 is left. The check must stop the test
    // on failure because the next line reads element 0.
    ASSERT_EQ(Urls().size(), 1u);
    // Compares only the original; the fallback after the line break is left out.
    EXPECT_EQ(FirstAddress(Urls()[0]), u"http://img1.360buyimg.com/sku/jfs/t1/1.jpg");
  }
}

}  // namespace
}  // namespace velkado
