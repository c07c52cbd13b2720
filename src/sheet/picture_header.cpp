#include "sheet/picture_header.h"

#include <cstddef>

namespace velkado {
namespace {

constexpr std::int32_t kMaxSide = 1 << 20;  // no real picture is wider; larger values are junk

std::uint32_t Byte(std::string_view b, std::size_t at) { return static_cast<unsigned char>(b[at]); }
std::uint32_t Big16(std::string_view b, std::size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
std::uint32_t Big32(std::string_view b, std::size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }
std::uint32_t Little16(std::string_view b, std::size_t at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
std::uint32_t Little24(std::string_view b, std::size_t at) { return Little16(b, at) | Byte(b, at + 2) << 16; }
std::uint32_t Little32(std::string_view b, std::size_t at) { return Little16(b, at) | Little16(b, at + 2) << 16; }

PictureSize Sized(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
  return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

// The first start-of-frame segment; markers without a length (RSTn, TEM) carry nothing.
PictureSize JpegSize(std::string_view b) {
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (Byte(b, at) != 0xFF) return {};
    const std::uint32_t marker = Byte(b, at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      at += 2;
      continue;
    }
    const std::uint32_t length = Big16(b, at + 2);
    if (length < 2) return {};
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return {};
      return Sized(Big16(b, at + 7), Big16(b, at + 5));
    }
    at += 2 + length;
  }
  return {};
}

PictureSize WebpSize(std::string_view b) {
  if (b.size() < 30) return {};
  const std::string_view chunk = b.substr(12, 4);
  if (chunk == "VP8 ") {
    // A key frame: start code, then 14-bit width and height.
    if (Byte(b, 23) != 0x9D || Byte(b, 24) != 0x01 || Byte(b, 25) != 0x2A) return {};
    return Sized(Little16(b, 26) & 0x3FFF, Little16(b, 28) & 0x3FFF);
  }
  if (chunk == "VP8L") {
    if (Byte(b, 20) != 0x2F) return {};
    const std::uint32_t bits = Little32(b, 21);
    return Sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  if (chunk == "VP8X") return Sized(Little24(b, 24) + 1, Little24(b, 27) + 1);
  return {};
}

// The first "ispe" property (image spatial extent) anywhere in the first boxes: its version and
// flags, then width and height, big-endian.
PictureSize IsoMediaSize(std::string_view b) {
  const std::size_t at = b.find("ispe");
  if (at == std::string_view::npos || at + 16 > b.size()) return {};
  return Sized(Big32(b, at + 8), Big32(b, at + 12));
}

}  // namespace

PictureSize PictureHeaderSize(std::string_view b) {
  if (b.size() >= 4 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8 && Byte(b, 2) == 0xFF) return JpegSize(b);
  if (b.size() >= 24 && b.starts_with("\x89PNG\r\n\x1a\n") && b.substr(12, 4) == "IHDR") {
    return Sized(Big32(b, 16), Big32(b, 20));
  }
  if (b.size() >= 10 && (b.starts_with("GIF87a") || b.starts_with("GIF89a"))) {
    return Sized(Little16(b, 6), Little16(b, 8));
  }
  if (b.size() >= 26 && b.starts_with("BM")) {
    // Bottom-up pictures have a positive height, top-down ones a negative one.
    const auto height = static_cast<std::int32_t>(Little32(b, 22));
    return Sized(static_cast<std::int32_t>(Little32(b, 18)), height < 0 ? -static_cast<std::int64_t>(height) : height);
  }
  if (b.size() >= 16 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return WebpSize(b);
  if (b.size() >= 12 && b.substr(4, 4) == "ftyp") return IsoMediaSize(b.substr(0, 4096));
  return {};
}

}  // namespace velkado
