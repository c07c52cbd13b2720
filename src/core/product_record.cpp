/*
 * Keeps the text of finished products, one tab-separated line each. ForEachLine is the single
 * parser: DoneProductNumbers collects the numbers it finds, and AddDoneProducts merges new results
 * into the same text. Neither touches the disk; ReadDoneProducts and RecordDoneProducts wrap them
 * with file access. Recording reads the whole text, merges in memory and then replaces the file in
 * one write.
 */
#include "core/product_record.h"

#include <ctime>
#include <unordered_map>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/code_page.h"

namespace velkado {
namespace {

constexpr char kHeader[] = "商品编号\t时间\t相册\t图片\t状态";
constexpr char kDoneStatus[] = "完成";
// A record of a million products is some 50 MB; anything longer is no record of ours.
constexpr std::size_t kLongestRecord = 64u << 20;

// Only ASCII digits count, 1 to 20 of them, which is also what makes the header line fall out, as
// its first field is text.
bool IsProductNumber(std::string_view field) {
  if (field.empty() || field.size() > 20) return false;
  for (const char c : field) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Each line's product number, or empty for a line that names none (the header, a damaged line).
template <class Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // After a final newline the rest is empty and the loop ends, so a closing newline yields no
    // extra blank line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a TAB, find gives npos and the whole line is the first field, so a bare number still
    // names a product.
    const std::string_view first = line.substr(0, line.find('\t'));
    visit(line, IsProductNumber(first) ? first : std::string_view());
  }
}

std::string LineOf(const DoneProduct& product) {
  return ToUtf8(product.number) + "\t" + ToUtf8(product.time) + "\t" + std::to_string(product.albums) + "\t" +
         std::to_string(product.pictures) + "\t" + kDoneStatus;
}

std::string RecordPath(const std::u16string& siteFolder) { return ToUtf8(siteFolder + kProductRecordName); }

}  // namespace

std::unordered_set<std::u16string> DoneProductNumbers(std::string_view recordText) {
  std::unordered_set<std::u16string> numbers;
  ForEachLine(recordText, [&numbers](std::string_view, std::string_view number) {
    if (!number.empty()) numbers.insert(FromUtf8(std::string(number)));
  });
  return numbers;
}

std::string AddDoneProducts(std::string_view recordText, const std::vector<DoneProduct>& done) {
  std::unordered_map<std::string, const DoneProduct*> fresh;
  // The map points into `done`, which outlives it. When a number occurs twice in `done`, the later
  // entry overwrites the earlier.
  for (const DoneProduct& product : done) fresh[ToUtf8(product.number)] = &product;
  std::string out = std::string(kHeader) + "\n";
  ForEachLine(recordText, [&](std::string_view line, std::string_view number) {
    if (number.empty()) return;  // the header, written anew; a damaged line goes
    const auto again = fresh.find(std::string(number));
    if (again == fresh.end()) {
      out.append(line) += '\n';
    } else if (again->second != nullptr) {
      out += LineOf(*again->second) + "\n";
      // Null marks the product as written: a second old line with the same number is then dropped,
      // and the loop below skips it.
      again->second = nullptr;
    }
  });
  for (const DoneProduct& product : done) {
    auto left = fresh.find(ToUtf8(product.number));
    // Every number of `done` is in the map, so the find succeeds. Comparing addresses lets only
    // the last of several equal numbers through, and only if no old line took it.
    if (left->second == &product) {
      out += LineOf(product) + "\n";
      left->second = nullptr;
    }
  }
  return out;
}

std::unordered_set<std::u16string> ReadDoneProducts(const std::u16string& siteFolder) {
  std::string bytes;
  if (!ReadFileHead(RecordPath(siteFolder), kLongestRecord, bytes)) return {};
  return DoneProductNumbers(bytes);
}

bool RecordDoneProducts(const std::u16string& siteFolder, const std::vector<DoneProduct>& done) {
  if (done.empty()) return true;
  const std::string path = RecordPath(siteFolder);
  std::string bytes;
  ReadFileHead(path, kLongestRecord, bytes);
  return WriteFileAtomically(path, AddDoneProducts(bytes, done));
}

std::u16string RecordTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char buffer[32] = {};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {};
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return FromUtf8(buffer);
}

}  // namespace velkado
