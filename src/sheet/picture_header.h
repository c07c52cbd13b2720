#pragma once
// A picture's width and height as its header states them, for files the decoder cannot read
// (WebP and AVIF come from JD's servers too) or will not be asked to (too many pixels).
#include <cstdint>
#include <string_view>

namespace velkado {

struct PictureSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool Known() const { return width > 0 && height > 0; }
};

// From the first bytes of a JPEG, PNG, GIF, BMP, WebP (lossy, lossless, extended) or AVIF/HEIF
// file; zero when the bytes show none of them or the header is cut short.
PictureSize PictureHeaderSize(std::string_view bytes);

}  // namespace velkado
