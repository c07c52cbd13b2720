// Sizes from the decoder and, for formats it cannot read, from the header; the small picture of
// each file the decoder reads.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "sheet/picture_header.h"
#include "sheet/picture_measure.h"
#include "support/file_bytes.h"

namespace velkado {
namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A picture of `width` × `height` in `channels` channels: a gradient, half transparent with alpha.
std::string MakePicture(int width, int height, int channels, bool png) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i % 251);
  if (channels == 4) {
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;  // fully transparent
  }
  std::string bytes;
  if (png) {
    stbi_write_png_to_func(Append, &bytes, width, height, channels, pixels.data(), width * channels);
  } else {
    stbi_write_jpg_to_func(Append, &bytes, width, height, channels, pixels.data(), 90);
  }
  return bytes;
}

std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le24(int v) { return Le16(v) + static_cast<char>((v >> 16) & 0xFF); }
std::string Le32(std::uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 8) & 0xFF),
          static_cast<char>(v & 0xFF)};
}
std::string Riff(const std::string& chunk, const std::string& payload) {
  return "RIFF" + std::string("\x40\0\0\0", 4) + "WEBP" + chunk + std::string("\x20\0\0\0", 4) + payload + std::string(16, '\0');
}

TEST(PictureHeaderSize, EachFormatsHeaderAndNothingFromACutOrForeignOne) {
  struct Case {
    const char* label;
    std::string bytes;
    std::int32_t width, height;
  };
  const std::string jpeg = MakePicture(37, 21, 3, false);
  const std::string png = MakePicture(9, 70, 3, true);
  const std::string gif = test::ReadFile(std::string(VELKADO_FIXTURES_DIR) + "/shop/picture12.gif");
  const std::string avif = Be32(28) + "ftypavif" + std::string(16, '\0') + Be32(20) + "ispe" + Be32(0) + Be32(1920) + Be32(1080);
  std::string bmp = "BM" + std::string(16, '\0') + Le16(300) + Le16(0) + Le16(-200 & 0xFFFF) + Le16(0xFFFF) + std::string(8, '\0');
  const std::vector<Case> cases = {
      {"JPEG (after its APP0 segment)", jpeg, 37, 21},
      {"PNG", png, 9, 70},
      {"GIF", gif, 10, 4},
      {"top-down BMP", bmp, 300, 200},
      {"lossy WebP", Riff("VP8 ", std::string("\0\0\0\x9d\x01\x2a", 6) + Le16(800) + Le16(600)), 800, 600},
      {"lossless WebP", Riff("VP8L", "\x2f" + Le32((640 - 1) | (480 - 1) << 14)), 640, 480},
      {"extended WebP", Riff("VP8X", std::string(4, '\0') + Le24(1199) + Le24(799)), 1200, 800},
      {"AVIF", avif, 1920, 1080},
      {"a JPEG cut before its frame", jpeg.substr(0, 22), 0, 0},
      {"a WebP cut in its header", Riff("VP8 ", "").substr(0, 24), 0, 0},
      {"an error page", "<html>404</html>", 0, 0},
      {"nothing", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const PictureSize size = PictureHeaderSize(c.bytes);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
}

TEST(MeasurePicture, ALargePictureGetsASmallJpegOfTheRowsHeightAndASmallOneStaysAsItIs) {
  struct Case {
    const char* label;
    std::string bytes;
    int width, height;
    int thumbWidth, thumbHeight;  // 0: no small picture
  };
  const std::vector<Case> cases = {
      {"square JPEG", MakePicture(800, 800, 3, false), 800, 800, 80, 80},
      {"tall description picture", MakePicture(750, 3000, 3, false), 750, 3000, 20, 80},
      {"wide banner, held to a strip", MakePicture(2000, 100, 3, false), 2000, 100, 320, 16},
      {"transparent PNG", MakePicture(200, 100, 4, true), 200, 100, 160, 80},
      {"a picture under the row's height", MakePicture(40, 30, 3, true), 40, 30, 40, 30},
      {"WebP: its header's size only", Riff("VP8X", std::string(4, '\0') + Le24(799) + Le24(799)), 800, 800, 0, 0},
      {"no picture", "<html>登录</html>", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const MeasuredPicture measured = MeasurePictureBytes(c.bytes);
    EXPECT_EQ(measured.bytes, c.bytes.size());
    EXPECT_EQ(measured.width, c.width);
    EXPECT_EQ(measured.height, c.height);
    if (c.thumbHeight == 0) {
      EXPECT_TRUE(measured.thumbnail.empty());
      continue;
    }
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(measured.thumbnail.data());
    ASSERT_TRUE(stbi_info_from_memory(data, static_cast<int>(measured.thumbnail.size()), &w, &h, &channels));
    EXPECT_TRUE(measured.thumbnail.starts_with("\xFF\xD8\xFF"));  // a JPEG, whatever the file was
    EXPECT_EQ(w, c.thumbWidth);
    EXPECT_EQ(h, c.thumbHeight);
  }
  // A transparent picture is drawn on white, as a sheet shows it, not on black.
  const MeasuredPicture clear = MeasurePictureBytes(MakePicture(200, 100, 4, true));
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(clear.thumbnail.data()),
                                          static_cast<int>(clear.thumbnail.size()), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_GT(pixels[(h / 2 * w + w / 2) * 3], 240);
  stbi_image_free(pixels);
}

}  // namespace
}  // namespace velkado
