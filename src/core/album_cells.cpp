/*
 * Turns an album record into the strings and positions the grid draws, keeping no state between
 * calls. ListRowTexts builds a whole list row from the smaller formatters and prefers the record's
 * own remark to one derived from its flags. For preview cells, PreviewColumnsFitting gives the
 * column count that PreviewCell divides an album's index by.
 */
#include "core/album_cells.h"

#include <cstdio>

#include "text/text_cut.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

std::u16string Ascii(const char* text) {
  std::u16string result;
  for (; *text != '\0'; ++text) result += static_cast<char16_t>(*text);
  return result;
}

}  // namespace

void CutShownName(std::u16string& name) {
  if (name.size() > kShownNameLength) name = CutUnits(name, kShownNameLength, LoneHighSurrogate::kDrop);
}

std::u16string RowNumberText(int row) { return ZeroPadNumber(row, 4); }

std::u16string PictureCountText(std::int32_t count) {
  if (count == -1) return u"未知";
  char text[16];
  // Pads with spaces, so 12 gives "  12". Only -1 may mean unknown: the cast would show another
  // negative count as a huge number.
  std::snprintf(text, sizeof text, "%4u", static_cast<unsigned>(count));
  return Ascii(text);
}

std::u16string RemarkText(std::uint32_t accessFlags) {
  if ((accessFlags & 0x80000000u) != 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%08u", static_cast<unsigned>(accessFlags & 0x7FFFFFFFu));
    return Ascii(text);
  }
  // The first match wins, so flags 0x3 give "加密相册" alone.
  if ((accessFlags & 0x1u) != 0) return u"加密相册";
  if ((accessFlags & 0x2u) != 0) return u"私密相册";
  if ((accessFlags & 0x4u) != 0) return u"好友可见";
  return {};
}

std::array<std::u16string, kListColumns> ListRowTexts(int row, const AlbumRecord& album) {
  const std::u16string remark = album.remark.empty() ? RemarkText(album.accessFlags) : album.remark;
  return {RowNumberText(row), album.name, PictureCountText(album.pictureCount), remark, u"", u""};
}

bool PassesFilter(const std::u16string& name, const std::u16string& filterText) {
  return filterText.empty() || name.find(filterText) != std::u16string::npos;
}

int PreviewColumnsFitting(int width, int cellWidth) {
  if (cellWidth <= 0 || width < cellWidth) return 1;
  return width / cellWidth;
}

// `columns` must not be zero, and PreviewColumnsFitting never returns less than 1. Index 7 with 6
// columns is row 1, column 1.
GridCell PreviewCell(int index, int columns) { return {index / columns, index % columns}; }

std::u16string PreviewCellText(int index, const std::u16string& name) { return NumberText(index + 1) + u"." + name; }

}  // namespace velkado
