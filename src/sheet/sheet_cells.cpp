/*
 * Turns the records of products, albums and pictures into the counts, status words and text
 * measures that fill the workbook's cells. ProductStatus builds on CountsOf, so a product's status
 * and its number cells agree on which pictures are whole: those saved now or kept from before.
 * Results depend on the arguments alone, and nothing is stored or read from disk.
 */
#include "sheet/sheet_cells.h"

#include <algorithm>

#include "text/text_helpers.h"

namespace velkado {

ProductCounts CountsOf(const SheetProduct& product) {
  ProductCounts counts;
  for (const SheetAlbum& album : product.albums) {
    for (const SheetPicture& picture : album.pictures) {
      const bool whole = picture.state == PictureState::Saved || picture.state == PictureState::Kept;
      if (picture.state == PictureState::Failed) ++counts.failed;
      if (picture.state == PictureState::NotFetched) ++counts.notFetched;
      if (!whole) continue;
      // Tested before the album kind, so a video inside a main gallery raises the flag and leaves
      // `main` as it was.
      if (picture.video) {
        counts.video = true;
      } else if (album.kind == AlbumKind::ColourGallery) {
        ++counts.colour;
      } else if (album.kind == AlbumKind::Description) {
        ++counts.description;
      } else if (album.kind == AlbumKind::BuyerPictures) {
        ++counts.buyer;
      } else {
        ++counts.main;
      }
    }
  }
  return counts;
}

std::u16string ProductStatus(const SheetProduct& product) {
  if (!product.unread.empty()) return u"未读取：" + product.unread;
  bool reached = false;
  std::u16string problem;
  for (const SheetAlbum& album : product.albums) {
    reached = reached || album.listed;
    if (problem.empty()) problem = album.problem;
  }
  if (!reached) return u"未读取：" + product.notReached;
  const ProductCounts counts = CountsOf(product);
  // Videos add one at most, since CountsOf keeps only a flag; the sum serves just to tell nothing
  // whole from something whole.
  const std::int32_t whole = counts.main + counts.colour + counts.description + counts.buyer + (counts.video ? 1 : 0);
  if (counts.failed == 0 && counts.notFetched == 0 && problem.empty() && whole > 0) return u"完成";
  if (whole == 0) {
    if (problem.empty()) {
      // With no album problem to show, the first picture reason in album order speaks for the
      // product.
      for (const SheetAlbum& album : product.albums) {
        for (const SheetPicture& picture : album.pictures) {
          if (problem.empty() && !picture.reason.empty()) problem = picture.reason;
        }
      }
    }
    return u"失败" + (problem.empty() ? std::u16string() : u"：" + problem);
  }
  // Something is whole, yet something is missing: 2 failed and 3 not fetched give "部分：2张失败，3张未下载".
  // An album's problem shows only when both counts are zero.
  std::u16string text = u"部分：";
  if (counts.failed > 0) text += NumberText(counts.failed) + u"张失败";
  if (counts.notFetched > 0) text += (counts.failed > 0 ? u"，" : u"") + NumberText(counts.notFetched) + u"张未下载";
  if (counts.failed == 0 && counts.notFetched == 0) text += problem;
  return text;
}

std::u16string PictureStatus(const SheetPicture& picture) {
  switch (picture.state) {
    case PictureState::Saved:
      return u"完成";
    case PictureState::Kept:
      return u"已有";
    case PictureState::Failed:
      return u"失败：" + picture.reason;
    case PictureState::NotFetched:
      break;
  }
  return u"未下载";
}

std::u16string AlbumWord(const SheetAlbum& album, const SheetPicture& picture) {
  if (picture.video) return u"视频";
  switch (album.kind) {
    case AlbumKind::ProductGallery:
      return u"主图";
    case AlbumKind::Description:
      return u"详情图";
    case AlbumKind::BuyerPictures:
      return u"晒图";
    case AlbumKind::ColourGallery:
      break;
  }
  // "【黑色】标题" names the colour first.
  const std::size_t close = album.name.find(u'】');
  // For "【黑色】标题" `close` is 3, so substr(1, 2) gives 黑色.
  if (album.name.starts_with(u"【") && close != std::u16string::npos) return u"SKU图：" + album.name.substr(1, close - 1);
  return u"SKU图";
}

std::size_t DisplayWidth(const std::u16string& text) {
  std::size_t widest = 0, line = 0;
  for (const char16_t c : text) {
    if (c == u'\n') {
      widest = std::max(widest, line);
      line = 0;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      // the second half of a pair counts with the first
    } else {
      // "AB黑" takes 1 + 1 + 2 = 4 columns; a surrogate pair takes two through its first half.
      line += (c >= 0x1100 ? 2 : 1);
    }
  }
  return std::max(widest, line);
}

std::u16string RelativeTo(const std::u16string& folder, const std::u16string& file) {
  if (!folder.empty() && file.starts_with(folder)) return file.substr(folder.size());
  return file;
}

}  // namespace velkado
