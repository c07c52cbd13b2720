#pragma once
// The small pictures of a job wait in an unnamed temporary file until the workbook is written:
// a job of 40,000 pictures would otherwise hold a hundred megabytes of them in memory.
#include <cstdio>
#include <string>
#include <string_view>

#include "sheet/sheet_records.h"

namespace velkado {

class ThumbnailSpool {
 public:
  ThumbnailSpool();
  ~ThumbnailSpool();
  ThumbnailSpool(const ThumbnailSpool&) = delete;
  ThumbnailSpool& operator=(const ThumbnailSpool&) = delete;

  // Keeps `bytes`; a reference of size 0 when there is nothing to keep or no room for it.
  ThumbnailRef Put(std::string_view bytes);
  // The bytes `ref` names; empty when it names none.
  std::string Get(ThumbnailRef ref);

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t end_ = 0;
};

}  // namespace velkado
