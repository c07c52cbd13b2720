/*
 * Keeps each thumbnail as a numbered .jpg in a temporary folder that the first Put makes and the
 * destructor removes, so a path from PathOf is good only while the spool lives.
 */
#include "sheet/thumbnail_spool.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace velkado {

ThumbnailSpool::~ThumbnailSpool() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

ThumbnailRef ThumbnailSpool::Put(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (folder_.empty()) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "velkado-thumbnails-XXXXXX").string();
    if (error || ::mkdtemp(pattern.data()) == nullptr) return {};
    folder_ = pattern;
  }
  const ThumbnailRef ref{count_, static_cast<std::uint32_t>(bytes.size())};
  std::ofstream out(folder_ + "/" + std::to_string(ref.number) + ".jpg", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Tested after close() so that a failed flush counts too. `count_` then stays, and the next Put
  // truncates and reuses this number's file.
  if (!out) return {};
  ++count_;
  return ref;
}

std::string ThumbnailSpool::PathOf(ThumbnailRef ref) const {
  if (folder_.empty() || ref.size == 0 || ref.number >= count_) return {};
  return folder_ + "/" + std::to_string(ref.number) + ".jpg";
}

}  // namespace velkado
