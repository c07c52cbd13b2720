#pragma once
// What the workbook says of one saved file: its size on disk, its width and height, and a small
// picture of it for the cell beside.
#include <cstdint>
#include <string>
#include <string_view>

namespace velkado {

inline constexpr std::int32_t kThumbnailHeight = 80;  // pixels, a row's worth in a spreadsheet

struct MeasuredPicture {
  bool found = false;       // the file was there
  std::uint64_t bytes = 0;  // its size
  std::int32_t width = 0;   // 0 when neither the decoder nor the header tells it
  std::int32_t height = 0;
  std::string thumbnail;  // a JPEG about kThumbnailHeight high; empty when the file was not decoded
};

// The picture in `bytes` (a whole file): decoded, its size from the decoder, else from its header.
MeasuredPicture MeasurePictureBytes(std::string_view bytes);

// The file at `path`; a file larger than any picture (a video) gets its size only.
MeasuredPicture MeasurePictureFile(const std::u16string& path);

}  // namespace velkado
