#pragma once
// How far a download has come with each album, and what the album list shows of it: the
// "数量" and "状态" of a row, whether the row is one a person must look at (a failed product or
// album), and the caption that counts the rows.
#include <cstdint>
#include <string>
#include <vector>

#include "core/album_record.h"

namespace velkado {

struct AlbumList;

enum class AlbumStage : std::uint8_t {
  NotInJob,     // no download has taken it yet
  Waiting,      // handed to the download, not begun
  Downloading,  // its pictures are listed and being fetched
  Done,         // every picture whole on disk
  Failed,       // it ended with pictures missing, or with none
};

struct AlbumProgress {
  AlbumStage stage = AlbumStage::NotInJob;
  std::int32_t pictures = -1;  // how many pictures the album has; -1 until they are listed
  std::int32_t saved = 0;      // how many of them are whole on disk once the album ended

  bool operator==(const AlbumProgress&) const = default;
};

// A row that stands for a product of a list that was not read (not one done before).
bool IsFailedProductRow(const AlbumRecord& album);
// Of those, a product the list never came to read (a wall it was left behind, a stop): "未读取：…".
bool IsUnreadProductRow(const AlbumRecord& album);
// A row that ended badly: a failed product, or an album whose download failed.
bool IsFailedRow(const AlbumRecord& album, const AlbumProgress& progress);

// "数量": the pictures once listed ("10"), then what was saved ("10", or "8/10" when two failed);
// before that the count known in advance ("%4u"), or "未知". Empty for a product that was not read.
std::u16string AlbumCountText(const AlbumRecord& album, const AlbumProgress& progress);
// "状态": "等待", "下载中", "完成", "失败"; a failed product "失败", one not read "未读取", one
// done before "完成";
// empty for an album no download has taken.
std::u16string AlbumStageText(const AlbumRecord& album, const AlbumProgress& progress);

struct AlbumRowCounts {
  std::int32_t albums = 0;          // albums of products that were read
  std::int32_t failedProducts = 0;  // products whose page could not be read
  std::int32_t doneBefore = 0;      // products the save folder's record has as done
  std::int32_t unreadProducts = 0;  // products the list never came to read (a wall, a stop)
};
AlbumRowCounts CountAlbumRows(const AlbumList& list);
// "相册列表(共N个)", and when a list left rows that are not albums:
// "相册列表(共N个相册，M个商品失败)" ("，U个商品未读取" for products not read, "，K个商品已下载过" for
// products done before), so that the
// numbers add up to the rows shown.
std::u16string AlbumListCaption(const AlbumRowCounts& counts);

// What pointing at a failed row tells: the whole reason, and on a line of its own the technical
// words of a failed fetch when there are any.
std::u16string FailedRowTip(const AlbumRecord& album);

// The name of a failed product's row: its address as typed; "商品 <number>" when the address is
// too long to show whole and its product number is known.
std::u16string FailedProductName(const std::u16string& address, const std::u16string& productNumber);
// The addresses of the failed products' rows, in list order, each once.
std::vector<std::u16string> FailedProductAddresses(const AlbumList& list);

}  // namespace velkado
