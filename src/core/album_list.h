#pragma once
// The listed albums. The retrieval appends while the window may read (grid painting, search), so
// the list operations lock; records are heap objects that stay where they are until ClearAlbums.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/album_record.h"

namespace velkado {

struct AlbumList;

// Adds a copy of `record` with a cleaned, unique name; `record` itself is not changed.
// Returns the new album count.
std::int32_t AddAlbum(AlbumList& list, const AlbumRecord& record);
void ClearAlbums(AlbumList& list);
// The caller guarantees 0 <= index < AlbumCount. The reference stays valid until ClearAlbums.
AlbumRecord& AlbumAt(AlbumList& list, std::int32_t index);
const AlbumRecord& AlbumAt(const AlbumList& list, std::int32_t index);
std::int32_t AlbumCount(const AlbumList& list);
// Exact, case-sensitive comparison of whole names.
bool AlbumNameExists(const AlbumList& list, const std::u16string& name);

struct AlbumList {
private:
  friend std::int32_t AddAlbum(AlbumList&, const AlbumRecord&);
  friend void ClearAlbums(AlbumList&);
  friend AlbumRecord& AlbumAt(AlbumList&, std::int32_t);
  friend const AlbumRecord& AlbumAt(const AlbumList&, std::int32_t);
  friend std::int32_t AlbumCount(const AlbumList&);
  friend bool AlbumNameExists(const AlbumList&, const std::u16string&);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<AlbumRecord>> records_;
};

}  // namespace velkado
