/*
 * Checks how album rows, the list caption and the selection counter are worded and counted. A
 * row's texts come from two parts: its record, which can also stand for a product that failed or
 * was done before, and the progress of its download. The list's rows are tallied into four kinds,
 * and those counts make the caption. Rows of failed products also give back their addresses.
 */
#include "core/album_progress.h"

#include <gtest/gtest.h>

#include "core/album_list.h"
#include "core/selection_count.h"

namespace velkado {
namespace {

// -1 is the count of an album whose size is not known yet.
AlbumRecord Album(std::int32_t knownCount = -1) {
  AlbumRecord album;
  album.name = u"相机";
  album.pictureCount = knownCount;
  return album;
}

// A product that gave no album still takes a row, with its address as both name and page. The
// reason goes in the remark; doneBefore turns the row from failed to finished.
AlbumRecord FailedProduct(const std::u16string& address, const std::u16string& reason, bool doneBefore = false) {
  AlbumRecord album;
  album.name = address;
  album.pageUrl = address;
  album.pictureCount = 0;
  album.remark = reason;
  album.doneBefore = doneBefore;
  return album;
}

TEST(AlbumProgress, CountAndStateOfARowFollowTheDownload) {
  struct Case {
    const char* what;
    AlbumRecord album;
    AlbumProgress progress;
    std::u16string count, stage;
    bool failed;
  };
  // A row without progress shows the record's count, padded to four places; once the job has
  // listed the album, its own total is shown unpadded. A failed album shows saved over listed,
  // 8/10, but a plain 0 when nothing was listed. Product rows leave the count blank. A remark that
  // starts with 未读取 changes the state text from failed to unread, though IsFailedRow still holds
  // for it.
  const Case cases[] = {
      {"never downloaded, count unknown", Album(), {}, u"未知", u"", false},
      {"never downloaded, count known", Album(7), {}, u"   7", u"", false},
      {"handed to the job", Album(), {AlbumStage::Waiting}, u"未知", u"等待", false},
      {"listed and fetching", Album(), {AlbumStage::Downloading, 10}, u"10", u"下载中", false},
      {"every picture saved", Album(), {AlbumStage::Done, 10, 10}, u"10", u"完成", false},
      {"two pictures failed", Album(), {AlbumStage::Failed, 10, 8}, u"8/10", u"失败", true},
      {"nothing listed", Album(), {AlbumStage::Failed, 0, 0}, u"0", u"失败", true},
      {"product not read", FailedProduct(u"http://item.jd.com/1.html", u"读取商品页面失败"), {}, u"", u"失败", true},
      {"product left behind a wall", FailedProduct(u"http://item.jd.com/3.html", u"未读取：需要登录或验证"), {}, u"",
       u"未读取", true},
      {"product done before", FailedProduct(u"http://item.jd.com/2.html", u"已下载", true), {}, u"", u"完成", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AlbumCountText(c.album, c.progress), c.count);
    EXPECT_EQ(AlbumStageText(c.album, c.progress), c.stage);
    EXPECT_EQ(IsFailedRow(c.album, c.progress), c.failed);
  }
}

TEST(AlbumProgress, TheCaptionCountsEveryRowShown) {
  struct Case {
    AlbumRowCounts counts;
    std::u16string caption;
  };
  // Parts with a zero count are left out, and the wording changes once a product row is counted.
  // The shorter initialisers leave the last member, the unread products, at zero.
  const Case cases[] = {
      {{0, 0, 0}, u"相册列表(共0个)"},
      {{4, 0, 0}, u"相册列表(共4个)"},
      {{59, 1, 0}, u"相册列表(共59个相册，1个商品失败)"},
      {{3, 2, 1}, u"相册列表(共3个相册，2个商品失败，1个商品已下载过)"},
      {{3, 0, 2}, u"相册列表(共3个相册，2个商品已下载过)"},
      {{2, 0, 0, 2}, u"相册列表(共2个相册，2个商品未读取)"},
      {{2, 1, 1, 1}, u"相册列表(共2个相册，1个商品失败，1个商品未读取，1个商品已下载过)"},
  };
  for (const Case& c : cases) EXPECT_EQ(AlbumListCaption(c.counts), c.caption);

  AlbumList list;
  AddAlbum(list, Album());
  AddAlbum(list, FailedProduct(u"http://item.jd.com/1000888777.html", u"读取商品页面失败"));
  AddAlbum(list, Album());
  AddAlbum(list, FailedProduct(u"http://item.jd.com/3.html", u"已下载", true));
  AddAlbum(list, FailedProduct(u"http://item.jd.com/4.html", u"未读取：需要登录或验证"));
  const AlbumRowCounts counts = CountAlbumRows(list);
  EXPECT_EQ(counts.albums, 2);
  EXPECT_EQ(counts.failedProducts, 1);
  EXPECT_EQ(counts.doneBefore, 1);
  EXPECT_EQ(counts.unreadProducts, 1);
  // Each row falls into exactly one kind, so the four counts add up to the length of the list: 2 +
  // 1 + 1 + 1 = 5.
  EXPECT_EQ(counts.albums + counts.failedProducts + counts.doneBefore + counts.unreadProducts, AlbumCount(list));
}

// A failed product's row keeps its address as typed (no folder is made of it), and the addresses
// handed back are those of failed rows only, each once.
TEST(AlbumProgress, FailedProductsAreNamedAndListedByTheirAddresses) {
  AlbumList list;
  AddAlbum(list, Album());
  AddAlbum(list, FailedProduct(u"http://item.jd.com/1000888777.html", u"读取商品页面失败"));
  AddAlbum(list, FailedProduct(u"https://item.jd.com/5.html?x=1", u"未读取"));
  AddAlbum(list, FailedProduct(u"http://item.jd.com/1000888777.html", u"读取商品页面失败"));
  AddAlbum(list, FailedProduct(u"http://item.jd.com/7.html", u"已下载", true));
  EXPECT_EQ(AlbumAt(list, 1).name, u"http://item.jd.com/1000888777.html");
  // A repeated address is numbered like any other name, so the name can no longer serve as the
  // address.
  EXPECT_EQ(AlbumAt(list, 3).name, u"http://item.jd.com/1000888777.html (1)");
  // The addresses cannot come from the names, or the numbered row would appear as a third entry.
  // The unread row counts as failed here; the one done before does not.
  EXPECT_EQ(FailedProductAddresses(list),
            (std::vector<std::u16string>{u"http://item.jd.com/1000888777.html", u"https://item.jd.com/5.html?x=1"}));

  // This address has 128 characters and gives way to the product number when one is known; with no
  // number it is returned whole. A short address is kept even when the number is known, with the
  // spaces around it trimmed.
  const std::u16string longAddress = u"https://item.jd.com/100012043978.html?" + std::u16string(90, u'a');
  EXPECT_EQ(FailedProductName(longAddress, u"100012043978"), u"商品 100012043978");
  EXPECT_EQ(FailedProductName(longAddress, u""), longAddress);
  EXPECT_EQ(FailedProductName(u" http://item.jd.com/1.html ", u"1"), u"http://item.jd.com/1.html");
}

TEST(SelectionCount, TheCounterAndTheSelectAllBoxFollowTheChosenAlbums) {
  struct Case {
    std::int32_t chosen, total;
    std::u16string text;
    SelectAllState state;
  };
  // 0 of 0 is None although the two numbers are equal; testing for equality first would tick the
  // box on an empty list.
  const Case cases[] = {
      {0, 0, u"已选0/0", SelectAllState::None},
      {0, 60, u"已选0/60", SelectAllState::None},
      {12, 60, u"已选12/60", SelectAllState::Some},
      {60, 60, u"已选60/60", SelectAllState::All},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectionCountText(c.chosen, c.total), c.text);
    EXPECT_EQ(SelectAllStateOf(c.chosen, c.total), c.state);
  }
  EXPECT_EQ(FilterCountText(2, 60), u"筛选：显示2/60个");
}

}  // namespace
}  // namespace velkado
