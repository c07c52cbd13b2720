// Extension and time corrections on real files in a temporary folder.
#include "download/picture_checks.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/code_page.h"

#include "support/file_bytes.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;

using test::ReadFile;

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PictureChecksTest : public ::testing::Test {
 protected:
  PictureChecksTest() {
    char pattern[] = "/tmp/velkado_checks_XXXXXX";
    dir = mkdtemp(pattern);
    folder = FromUtf8(dir.string() + "/");
  }
  ~PictureChecksTest() override { fs::remove_all(dir); }

  void Add(const std::string& name) { names.push_back(FromUtf8(name)); }

  fs::path dir;
  std::u16string folder;
  std::vector<std::u16string> names;
};

TEST_F(PictureChecksTest, FormatsFollowTheFirstBytes) {
  using namespace std::string_literals;
  struct Case {
    std::string name, bytes, expected;
  };
  const std::vector<Case> cases = {
      {"5.jpg", "\x89PNG\r\n\x1a\n rest"s, "5.png"},
      {"x.jpg", "GIF89a..."s, "x.gif"},
      {"a.JPG", "\xFF\xD8\xFF\xE0 jfif"s, "a.jpg"},  // the lower-case extension replaces the old one
      {"m.jpg", "MM\0*"s, "m.tiff"},
      {"i.jpg", "II*\0"s, "i.tiff"},
      {"b.jpg", "BM6\0\0\0"s, "b.bmp"},
      {"t.jpg", "\0\0\x02"s, "t.tga"},  // missing bytes read as 0
      {"t10.jpg", "\0\0\x10\0\0 more"s, "t10.tga"},
      {"c.jpg", "\0\0\x01\0\x01\0"s, "c.ico"},
      {"k.jpg", "\0\0\x02\0\x01\0"s, "k.cur"},
      {"89.jpg", "\x89\x50"s, "89.png"},  // two bytes are enough
      {"w.jpg", "RIFF\x10\0\0\0WEBPVP8 "s, "w.jpg"},
      {"h.jpg", "<html><body>404</body></html>"s, "h.jpg"},
      {"e.png", ""s, "e.png"},
      {"g.gif", "GI"s, "g.gif"},  // "GI" and a zero are no GIF: the name stays
      {"n.jpg", "GIx"s, "n.jpg"},
      // An ISO media file: the main video keeps its name, a misnamed one is put right; AVIF is a
      // picture, no video, and keeps its name.
      {"主图视频.mp4", "\0\0\0\x20" "ftypisom\0\0\x02\0"s, "主图视频.mp4"},
      {"v.jpg", "\0\0\0\x18" "ftypmp42\0\0\0\0"s, "v.mp4"},
      {"f.jpg", "\0\0\0\x1C" "ftypavif\0\0\0\0"s, "f.jpg"},
      {"s.jpg", "\0\0\0\x1C" "ftyp"s, "s.jpg"},  // too short to say
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.bytes);
    Add(c.name);
  }

  FixPictureFormats(folder, names);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(ToUtf8(names[i]), cases[i].expected);
    EXPECT_EQ(ReadFile(dir / cases[i].expected), cases[i].bytes);
    if (cases[i].expected != cases[i].name) {
      EXPECT_FALSE(fs::exists(dir / cases[i].name));
    }
  }
  EXPECT_TRUE(IsPictureContent("\0\0\0\x1C" "ftypavif\0\0\0\0"s));
  EXPECT_FALSE(IsPictureContent("\0\0\0\x20" "ftypisom\0\0\x02\0"s));  // a video is no picture
}

TEST_F(PictureChecksTest, AMissingFileKeepsItsEntryAndAnExistingNameIsNeverReplaced) {
  Add("gone.jpg");
  WriteFile(dir / "1.jpg", "\x89PNG new");
  WriteFile(dir / "1.png", "\x89PNG the older picture");
  Add("1.jpg");

  FixPictureFormats(folder, names);

  EXPECT_EQ(names[0], u"gone.jpg");
  EXPECT_FALSE(fs::exists(dir / "gone.jpg"));
  // The renaming fails: the file keeps its name, the entry shows the new one.
  EXPECT_EQ(names[1], u"1.png");
  EXPECT_EQ(ReadFile(dir / "1.jpg"), "\x89PNG new");
  EXPECT_EQ(ReadFile(dir / "1.png"), "\x89PNG the older picture");

  std::u16string missing = FromUtf8((dir / "none.jpg").string());
  EXPECT_FALSE(DetectPictureType(missing));
  EXPECT_EQ(missing, FromUtf8((dir / "none.jpg").string()));
  std::u16string taken = FromUtf8((dir / "1.jpg").string());
  EXPECT_FALSE(DetectPictureType(taken));
  EXPECT_EQ(taken, FromUtf8((dir / "1.png").string()));
}

TEST_F(PictureChecksTest, OrderStampsEachPictureAMinuteOlderThanTheOneBefore) {
  for (const char* name : {"1.jpg", "2.jpg", "missing.jpg", "3.jpg"}) {
    if (std::string(name) != "missing.jpg") WriteFile(dir / name, "\xFF\xD8");
    Add(name);
  }
  const std::time_t before = std::time(nullptr);
  FixPictureOrder(folder, names);
  const std::time_t after = std::time(nullptr);

  struct stat first {};
  ASSERT_EQ(::stat((dir / "1.jpg").c_str(), &first), 0);
  EXPECT_GE(first.st_mtime, before);
  EXPECT_LE(first.st_mtime, after);
  // The missing picture still takes its minute.
  const std::vector<std::pair<std::string, int>> expected = {{"1.jpg", 0}, {"2.jpg", 60}, {"3.jpg", 180}};
  for (const auto& [name, older] : expected) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, first.st_mtime - older) << name;
    EXPECT_EQ(info.st_atime, first.st_mtime - older) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "missing.jpg"));
}

TEST_F(PictureChecksTest, OrderFollowsTheCorrectedNames) {
  WriteFile(dir / "5.jpg", "\x89PNG");
  WriteFile(dir / "6.jpg", "GIF87a");
  Add("5.jpg");
  Add("6.jpg");
  FixPictureFormats(folder, names);
  FixPictureOrder(folder, names);

  struct stat png {
  }, gif{};
  ASSERT_EQ(::stat((dir / "5.png").c_str(), &png), 0);
  ASSERT_EQ(::stat((dir / "6.gif").c_str(), &gif), 0);
  EXPECT_EQ(gif.st_mtime, png.st_mtime - 60);
}

TEST_F(PictureChecksTest, FileTimesAtZeroOrBelowLeaveTheFileAlone) {
  const fs::path file = dir / "z.jpg";
  WriteFile(file, "x");
  SetFileTimes(FromUtf8(file.string()), 1000000000);
  SetFileTimes(FromUtf8(file.string()), 0);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 1000000000);
  SetFileTimes(FromUtf8((dir / "absent.jpg").string()), 1000000000);
  EXPECT_FALSE(fs::exists(dir / "absent.jpg"));
}

}  // namespace
}  // namespace velkado
