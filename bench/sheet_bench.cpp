// The product workbook of a large job: PRODUCTS products × PICTURES pictures, each a distinct JPEG
// of SIDE × SIDE pixels on disk, recorded as the download job records them (an album's files are
// measured when the album ends) and then written as the job writes it at its end. Prints the time
// of the measuring, which runs while the job's later albums download, and the time and the memory
// of writing the workbook (peak resident size above the size when the writing began), against the
// bounds of 10 s and 128 MB. A second part times the measuring of JD-sized pictures (800 × 800
// gallery, 790 × 3,000 description) per picture.
//   sheet_bench [PRODUCTS] [PICTURES] [SIDE] [--keep]   (1000 40 160)
// --keep leaves the folder and its workbook (the README's picture of it is made from one).
#include <sys/resource.h>
#include <stb_image_write.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sheet/job_sheet.h"
#include "sheet/job_workbook.h"
#include "sheet/picture_measure.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace {

using namespace velkado;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

long StatusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  }
  return -1;
}

// The kernel forgets the peak resident size, so that the next peak is the writing's own.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A JPEG whose pixels depend on `seed`, so that no two files (nor their small pictures) are alike.
std::string Picture(int width, int height, unsigned seed) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  unsigned state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      state = state * 1103515245u + 12345u;
      p[0] = static_cast<unsigned char>((x * 255 / width + (seed & 0xFF)) & 0xFF);
      p[1] = static_cast<unsigned char>((y * 255 / height + (seed >> 8)) & 0xFF);
      p[2] = static_cast<unsigned char>((state >> 16) & 0x3F);
    }
  }
  std::string bytes;
  stbi_write_jpg_to_func(Append, &bytes, width, height, 3, pixels.data(), 85);
  return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

double MeasureEach(const std::string& bytes, int times) {
  const auto started = Clock::now();
  for (int i = 0; i < times; ++i) {
    if (MeasurePictureBytes(bytes).thumbnail.empty()) std::fprintf(stderr, "no small picture\n");
  }
  return Seconds(started) * 1000.0 / times;
}

// The process's processor time so far, user and system.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  const int products = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int perProduct = argc > 2 ? std::atoi(argv[2]) : 40;
  const int side = argc > 3 ? std::atoi(argv[3]) : 160;
  const bool keep = argc > 4 && std::string(argv[4]) == "--keep";
  // A folder of its own: another run at the same time keeps its own files.
  std::string pattern = (fs::temp_directory_path() / "velkado_sheet_bench_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  const fs::path site = root / "京东";
  fs::create_directories(site);

  std::printf("making %d × %d distinct JPEGs of %d × %d ...\n", products, perProduct, side, side);
  std::fflush(stdout);
  auto started = Clock::now();
  std::uintmax_t fileBytes = 0;
  for (int p = 0; p < products; ++p) {
    const fs::path folder = site / ("商品" + std::to_string(p + 1) + " 测试标题");
    fs::create_directories(folder);
    for (int n = 0; n < perProduct; ++n) {
      const std::string bytes = Picture(side, side, static_cast<unsigned>(p * perProduct + n));
      fileBytes += bytes.size();
      WriteBytes(folder / ("主图_" + std::to_string(n + 1) + ".jpg"), bytes);
    }
  }
  std::printf("  %.1f s, %.1f MB of pictures\n", Seconds(started), static_cast<double>(fileBytes) / 1e6);

  // As the job records them: each album listed, and measured once its pictures have ended.
  const long rssStart = StatusKB("VmRSS:");
  JobSheet sheet;
  started = Clock::now();
  for (int p = 0; p < products; ++p) {
    JobAlbum album;
    album.index = p;
    album.record.name = FromUtf8("商品" + std::to_string(p + 1) + " 测试标题");
    album.record.pageUrl = u"https://item.jd.com/" + NumberText(100000 + p) + u".html";
    album.record.kind = AlbumKind::ProductGallery;
    sheet.AddAlbum(album);
    AlbumPictures listed;
    listed.folder = FromUtf8(site.string()) + u"/" + album.record.name + u"/";
    ProductFacts facts;
    facts.title = album.record.name;
    facts.shop = u"测试官方旗舰店";
    facts.brand = u"测试牌";
    facts.variants = u"黑色、白色、红色；S、M、L、XL";
    for (int a = 0; a < 12; ++a) facts.attributes.push_back(u"属性" + NumberText(a) + u"：值" + NumberText(p));
    listed.product = facts;
    std::vector<std::u16string> names;
    for (int n = 0; n < perProduct; ++n) {
      NamedPicture picture;
      picture.fileName = u"主图_" + NumberText(n + 1) + u".jpg";
      picture.address = u"https://img10.360buyimg.com/n0/jfs/t1/" + NumberText(p) + u"/" + NumberText(n) + u".jpg";
      names.push_back(picture.fileName);
      listed.pictures.push_back(picture);
    }
    sheet.Listed(p, listed);
    sheet.Finished(p, std::vector<bool>(static_cast<std::size_t>(perProduct), true),
                   std::vector<std::u16string>(static_cast<std::size_t>(perProduct)), names);
  }
  const double measuring = Seconds(started);
  const long rssRecorded = StatusKB("VmRSS:");
  std::printf("measuring while the job runs: %.1f s (%.2f ms a picture); the records: %.1f MB resident\n", measuring,
              measuring * 1000.0 / (products * perProduct), static_cast<double>(rssRecorded - rssStart) / 1024.0);

  ResetPeak();
  const long rssBefore = StatusKB("VmRSS:");
  started = Clock::now();
  const double cpuBefore = CpuSeconds();
  const std::u16string path = WriteJobWorkbook(sheet, SheetChoice{}, FromUtf8(site.string() + "/"));
  const double writing = Seconds(started);
  const double writingCpu = CpuSeconds() - cpuBefore;
  const long peak = StatusKB("VmHWM:");
  if (path.empty()) {
    std::fprintf(stderr, "the workbook was not written\n");
    return 1;
  }
  const double extraMB = static_cast<double>(peak - rssBefore) / 1024.0;
  std::printf("writing the workbook: %.2f s (bound 10 s: %s), %.1f MB above the job (bound 128 MB: %s), %.1f MB file\n",
              writing, writing <= 10 ? "met" : "MISSED", extraMB, extraMB <= 128 ? "met" : "MISSED",
              static_cast<double>(fs::file_size(ToUtf8(path))) / 1e6);
  // On a machine shared with other work the wall time includes waiting for a core.
  std::printf("  of which on the processor: %.2f s\n", writingCpu);

  if (keep) {
    std::printf("kept: %s\n", ToUtf8(path).c_str());
    return 0;
  }
  std::printf("measuring one JD-sized picture: 800 × 800 gallery %.1f ms, 790 × 3,000 description %.1f ms\n",
              MeasureEach(Picture(800, 800, 1), 20), MeasureEach(Picture(790, 3000, 2), 5));
  fs::remove_all(root);
  return 0;
}
