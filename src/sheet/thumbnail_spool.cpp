#include "sheet/thumbnail_spool.h"

namespace velkado {

ThumbnailSpool::ThumbnailSpool() : file_(std::tmpfile()) {}

ThumbnailSpool::~ThumbnailSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

ThumbnailRef ThumbnailSpool::Put(std::string_view bytes) {
  if (file_ == nullptr || bytes.empty()) return {};
  if (std::fseek(file_, static_cast<long>(end_), SEEK_SET) != 0) return {};
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return {};
  const ThumbnailRef ref{end_, static_cast<std::uint32_t>(bytes.size())};
  end_ += bytes.size();
  return ref;
}

std::string ThumbnailSpool::Get(ThumbnailRef ref) {
  if (file_ == nullptr || ref.size == 0 || ref.offset + ref.size > end_) return {};
  std::string bytes(ref.size, '\0');
  if (std::fseek(file_, static_cast<long>(ref.offset), SEEK_SET) != 0) return {};
  if (std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return {};
  return bytes;
}

}  // namespace velkado
