#include "sheet/picture_measure.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include "platform/file_read.h"
#include "sheet/picture_header.h"
#include "text/code_page.h"

namespace velkado {
namespace {

// A decoded picture takes 3 bytes a pixel: the cap keeps one decode under 72 MB. JD's longest
// description pictures have about 16 million.
constexpr std::int64_t kMaxDecodedPixels = 24'000'000;
// A file larger than this is no picture of a product page (the main video is).
constexpr std::uint64_t kMaxPictureBytes = 64ull << 20;
constexpr std::int32_t kMaxThumbnailWidth = 4 * kThumbnailHeight;  // a banner stays a strip
constexpr int kJpegQuality = 80;

struct Pixels {
  std::int32_t width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// Halves by 2×2 averages while the picture is over twice the wanted height: the resampler then
// works on a few rows instead of all of them, and the result is as smooth.
void HalveWhileLarge(Pixels& p, std::int32_t wantedHeight) {
  while (p.height >= 4 * wantedHeight && p.width >= 4) {
    const std::int32_t w = p.width / 2, h = p.height / 2;
    std::vector<unsigned char> half(static_cast<std::size_t>(w) * h * 3);
    const std::size_t stride = static_cast<std::size_t>(p.width) * 3;
    for (std::int32_t y = 0; y < h; ++y) {
      const unsigned char* top = p.rgb.data() + 2 * y * stride;
      const unsigned char* bottom = top + stride;
      unsigned char* out = half.data() + static_cast<std::size_t>(y) * w * 3;
      for (std::int32_t x = 0; x < w * 3; ++x) {
        const std::int32_t c = x % 3, at = (x / 3) * 6 + c;
        out[x] = static_cast<unsigned char>((top[at] + top[at + 3] + bottom[at] + bottom[at + 3] + 2) / 4);
      }
    }
    p.rgb.swap(half);
    p.width = w;
    p.height = h;
  }
}

// The decoded picture in RGB; a transparent one on white, as a spreadsheet shows it.
bool Decode(std::string_view bytes, Pixels& p) {
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) return false;
  if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kMaxDecodedPixels) return false;
  const bool alpha = channels == 2 || channels == 4;
  stbi_uc* decoded = stbi_load_from_memory(data, size, &w, &h, &channels, alpha ? 4 : 3);
  if (decoded == nullptr) return false;
  p.width = w;
  p.height = h;
  const std::size_t count = static_cast<std::size_t>(w) * h;
  p.rgb.resize(count * 3);
  if (alpha) {
    for (std::size_t i = 0; i < count; ++i) {
      const unsigned a = decoded[i * 4 + 3];
      for (int c = 0; c < 3; ++c) p.rgb[i * 3 + c] = static_cast<unsigned char>((decoded[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
    }
  } else {
    std::copy(decoded, decoded + count * 3, p.rgb.begin());
  }
  stbi_image_free(decoded);
  return true;
}

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string Thumbnail(Pixels& p) {
  // Never larger than the picture, never wider than a strip.
  const double scale = std::min({1.0, static_cast<double>(kThumbnailHeight) / p.height,
                                 static_cast<double>(kMaxThumbnailWidth) / p.width});
  const std::int32_t w = std::max(1, static_cast<std::int32_t>(p.width * scale + 0.5));
  const std::int32_t h = std::max(1, static_cast<std::int32_t>(p.height * scale + 0.5));
  HalveWhileLarge(p, h);
  std::vector<unsigned char> small(static_cast<std::size_t>(w) * h * 3);
  if (!stbir_resize_uint8(p.rgb.data(), p.width, p.height, 0, small.data(), w, h, 0, 3)) return {};
  std::string jpeg;
  if (!stbi_write_jpg_to_func(AppendBytes, &jpeg, w, h, 3, small.data(), kJpegQuality)) return {};
  return jpeg;
}

}  // namespace

MeasuredPicture MeasurePictureBytes(std::string_view bytes) {
  MeasuredPicture measured;
  measured.found = true;
  measured.bytes = bytes.size();
  Pixels pixels;
  if (bytes.size() <= kMaxPictureBytes && Decode(bytes, pixels)) {
    measured.width = pixels.width;
    measured.height = pixels.height;
    measured.thumbnail = Thumbnail(pixels);
    return measured;
  }
  const PictureSize size = PictureHeaderSize(bytes);
  measured.width = size.width;
  measured.height = size.height;
  return measured;
}

MeasuredPicture MeasurePictureFile(const std::u16string& path) {
  const std::string utf8 = ToUtf8(path);
  struct stat info {};
  if (::stat(utf8.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const auto size = static_cast<std::uint64_t>(info.st_size);
  std::string bytes;
  // A video: its size, and the header of what it is (nothing for an MP4).
  const std::size_t read = size <= kMaxPictureBytes ? static_cast<std::size_t>(size) : 4096;
  if (!ReadFileHead(utf8, read, bytes)) return {};
  MeasuredPicture measured = size <= kMaxPictureBytes ? MeasurePictureBytes(bytes) : MeasuredPicture{};
  if (size > kMaxPictureBytes) {
    const PictureSize header = PictureHeaderSize(bytes);
    measured.width = header.width;
    measured.height = header.height;
  }
  measured.found = true;
  measured.bytes = size;
  return measured;
}

}  // namespace velkado
