#pragma once
// The small pictures of a job wait as files in a private temporary folder until the workbook is
// written: the writer reads each from its file when it packs the workbook, so that a job of 40,000
// pictures holds neither them nor a copy of them in memory. The folder goes with the spool.
#include <string>
#include <string_view>

#include "sheet/sheet_records.h"

namespace velkado {

class ThumbnailSpool {
 public:
  ThumbnailSpool() = default;
  ~ThumbnailSpool();
  ThumbnailSpool(const ThumbnailSpool&) = delete;
  ThumbnailSpool& operator=(const ThumbnailSpool&) = delete;

  // Keeps `bytes`; a reference of size 0 when there is nothing to keep or no room for it.
  ThumbnailRef Put(std::string_view bytes);
  // The file `ref` names; empty when it names none.
  std::string PathOf(ThumbnailRef ref) const;

 private:
  std::string folder_;  // made with the first picture
  std::uint64_t count_ = 0;
};

}  // namespace velkado
