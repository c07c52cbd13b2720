#pragma once
// What the album grid shows of an album: the six texts of a list row, and the text and place of a
// preview cell. The grid itself only draws them.
#include <array>
#include <cstdint>
#include <string>

#include "core/album_record.h"

namespace velkado {

inline constexpr std::size_t kShownNameLength = 80;  // AddAlbum cuts longer names
inline constexpr int kListColumns = 6;
inline constexpr int kPreviewColumns = 6;  // until the grid knows its width
inline constexpr int kThumbWidth = 113;
inline constexpr int kThumbHeight = 120;

// Cuts `name` to its first kShownNameLength code units, never inside a surrogate pair.
void CutShownName(std::u16string& name);

// "%04d", the row number of column 0.
std::u16string RowNumberText(int row);
// "%4u" of the count, or "未知" when it is not known (-1).
std::u16string PictureCountText(std::int32_t count);
// Top bit set: the other bits as "%08u"; else "加密相册", "私密相册" or "好友可见" by bits 1, 2, 4.
std::u16string RemarkText(std::uint32_t accessFlags);
// Columns 0 to 5 of the list row numbered `row` (from 1).
std::array<std::u16string, kListColumns> ListRowTexts(int row, const AlbumRecord& album);

// True when a list row is shown under the filter: no filter, or an exact, case-sensitive part of the name.
bool PassesFilter(const std::u16string& name, const std::u16string& filterText);

struct GridCell {
  int row = 0;
  int column = 0;
};
// How many preview cells `cellWidth` wide fit side by side in `width` pixels; at least one, so a
// narrow window still shows every album, one to a row.
int PreviewColumnsFitting(int width, int cellWidth);
// The cell of album `index` in preview mode, `columns` to a row.
GridCell PreviewCell(int index, int columns);
// "%d.%s" with the album's number from 1.
std::u16string PreviewCellText(int index, const std::u16string& name);

}  // namespace velkado
