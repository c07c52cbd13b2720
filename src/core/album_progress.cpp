#include "core/album_progress.h"

#include <algorithm>

#include "core/album_cells.h"
#include "core/album_list.h"
#include "text/text_helpers.h"

namespace velkado {

bool IsFailedProductRow(const AlbumRecord& album) { return !album.remark.empty() && !album.doneBefore; }

bool IsUnreadProductRow(const AlbumRecord& album) {
  // The wording of the remark is the only mark of an unread product, so code that writes such
  // remarks must keep this prefix.
  return IsFailedProductRow(album) && album.remark.starts_with(u"未读取");
}

bool IsFailedRow(const AlbumRecord& album, const AlbumProgress& progress) {
  return IsFailedProductRow(album) || progress.stage == AlbumStage::Failed;
}

std::u16string AlbumCountText(const AlbumRecord& album, const AlbumProgress& progress) {
  if (!album.remark.empty()) return {};
  if (progress.pictures < 0) return PictureCountText(album.pictureCount);
  const bool ended = progress.stage == AlbumStage::Done || progress.stage == AlbumStage::Failed;
  // A fraction appears only after the album has ended short: 8 saved of 10 gives "8/10", while a
  // running download shows "10".
  if (!ended || progress.saved == progress.pictures) return NumberText(progress.pictures);
  return NumberText(progress.saved) + u"/" + NumberText(progress.pictures);
}

std::u16string AlbumStageText(const AlbumRecord& album, const AlbumProgress& progress) {
  // Rows without a download of their own are settled before the stage is looked at, and unread
  // comes before failed because every unread row also counts as failed.
  if (album.doneBefore) return u"完成";
  if (IsUnreadProductRow(album)) return u"未读取";
  if (IsFailedProductRow(album)) return u"失败";
  switch (progress.stage) {
    case AlbumStage::NotInJob: return {};
    case AlbumStage::Waiting: return u"等待";
    case AlbumStage::Downloading: return u"下载中";
    case AlbumStage::Done: return u"完成";
    case AlbumStage::Failed: return u"失败";
  }
  return {};
}

AlbumRowCounts CountAlbumRows(const AlbumList& list) {
  AlbumRowCounts counts;
  // AlbumCount and AlbumAt each lock on their own, so rows added meanwhile are counted too, but
  // the list must not be cleared during the loop.
  for (std::int32_t i = 0; i < AlbumCount(list); ++i) {
    const AlbumRecord& album = AlbumAt(list, i);
    // Tested first so that a done product carrying a remark is not counted as failed. Each row
    // lands in exactly one count.
    if (album.doneBefore) {
      ++counts.doneBefore;
    } else if (IsUnreadProductRow(album)) {
      ++counts.unreadProducts;
    } else if (!album.remark.empty()) {
      ++counts.failedProducts;
    } else {
      ++counts.albums;
    }
  }
  return counts;
}

std::u16string AlbumListCaption(const AlbumRowCounts& counts) {
  if (counts.failedProducts == 0 && counts.unreadProducts == 0 && counts.doneBefore == 0) return u"相册列表(共" + NumberText(counts.albums) + u"个)";
  // 5 albums, 2 failed and 1 done before give "相册列表(共5个相册，2个商品失败，1个商品已下载过)"; zero counts are left
  // out.
  std::u16string text = u"相册列表(共" + NumberText(counts.albums) + u"个相册";
  if (counts.failedProducts > 0) text += u"，" + NumberText(counts.failedProducts) + u"个商品失败";
  if (counts.unreadProducts > 0) text += u"，" + NumberText(counts.unreadProducts) + u"个商品未读取";
  if (counts.doneBefore > 0) text += u"，" + NumberText(counts.doneBefore) + u"个商品已下载过";
  return text + u")";
}

std::u16string FailedRowTip(const AlbumRecord& album) {
  if (album.remarkDetail.empty()) return album.remark;
  return album.remark + u"\n" + album.remarkDetail;
}

std::u16string FailedProductName(const std::u16string& address, const std::u16string& productNumber) {
  const std::u16string typed = TrimBlanks(address);
  // The product number is what a person recognises in an address too long to show whole.
  if (typed.size() <= kShownNameLength || productNumber.empty()) return typed;
  // Reached only above 80 units with a number known; without one the long address is returned
  // whole.
  return u"商品 " + productNumber;
}

std::vector<std::u16string> FailedProductAddresses(const AlbumList& list) {
  std::vector<std::u16string> addresses;
  for (std::int32_t i = 0; i < AlbumCount(list); ++i) {
    const AlbumRecord& album = AlbumAt(list, i);
    if (!IsFailedProductRow(album) || album.pageUrl.empty()) continue;
    // Compares addresses exactly as typed, so two spellings of one address both stay. The linear
    // search keeps list order.
    if (std::find(addresses.begin(), addresses.end(), album.pageUrl) == addresses.end()) {
      addresses.push_back(album.pageUrl);
    }
  }
  return addresses;
}

}  // namespace velkado
