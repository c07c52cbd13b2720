#include "core/album_list.h"

#include <cassert>

#include "core/album_cells.h"
#include "text/file_name.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

bool NameTaken(const std::vector<std::unique_ptr<AlbumRecord>>& records, const std::u16string& name) {
  for (const auto& record : records) {
    if (record->name == name) return true;
  }
  return false;
}

}  // namespace

std::int32_t AddAlbum(AlbumList& list, const AlbumRecord& record) {
  // An allocation failure throws here and ends the program; there is no "内存分配失败" path to take.
  auto added = std::make_unique<AlbumRecord>(record);
  added->thumbIndex = -1;
  // A product that was not read names no folder: its row keeps the address as typed, so that a
  // person finds it.
  if (added->remark.empty()) CleanFileName(added->name, true);
  // The name as the grid shows it is the name the album folder and its history get, in every
  // front end; cut before the duplicate check so that two cut names stay apart.
  CutShownName(added->name);

  std::lock_guard lock(list.mutex_);
  added->listIndex = static_cast<std::int32_t>(list.records_.size());
  std::u16string candidate = added->name;
  for (unsigned n = 1; NameTaken(list.records_, candidate); ++n) {
    candidate = added->name + u" (" + NumberText(n) + u")";
  }
  added->name = std::move(candidate);
  list.records_.push_back(std::move(added));
  return static_cast<std::int32_t>(list.records_.size());
}

void ClearAlbums(AlbumList& list) {
  std::lock_guard lock(list.mutex_);
  while (!list.records_.empty()) list.records_.pop_back();
}

AlbumRecord& AlbumAt(AlbumList& list, std::int32_t index) {
  std::lock_guard lock(list.mutex_);
  assert(index >= 0 && static_cast<std::size_t>(index) < list.records_.size());
  return *list.records_[static_cast<std::size_t>(index)];
}

const AlbumRecord& AlbumAt(const AlbumList& list, std::int32_t index) {
  std::lock_guard lock(list.mutex_);
  assert(index >= 0 && static_cast<std::size_t>(index) < list.records_.size());
  return *list.records_[static_cast<std::size_t>(index)];
}

std::int32_t AlbumCount(const AlbumList& list) {
  std::lock_guard lock(list.mutex_);
  return static_cast<std::int32_t>(list.records_.size());
}

bool AlbumNameExists(const AlbumList& list, const std::u16string& name) {
  std::lock_guard lock(list.mutex_);
  return NameTaken(list.records_, name);
}

}  // namespace velkado
