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

struct ST_ALBUMLIST;

// Adds a copy of `record` with a cleaned, unique name; `record` itself is not changed.
// Returns the new album count.
std::int32_t AddAlbum(ST_ALBUMLIST& list, const ST_PERLISTRECORD& record);
void ClearAlbums(ST_ALBUMLIST& list);
// The caller guarantees 0 <= index < AlbumCount. The reference stays valid until ClearAlbums.
ST_PERLISTRECORD& AlbumAt(ST_ALBUMLIST& list, std::int32_t index);
const ST_PERLISTRECORD& AlbumAt(const ST_ALBUMLIST& list, std::int32_t index);
std::int32_t AlbumCount(const ST_ALBUMLIST& list);
// Exact, case-sensitive comparison of whole names.
bool AlbumNameExists(const ST_ALBUMLIST& list, const std::u16string& name);

struct ST_ALBUMLIST {
  std::int32_t checkedCount = 0;  // albums chosen for the running job (escape ?6)

private:
  friend std::int32_t AddAlbum(ST_ALBUMLIST&, const ST_PERLISTRECORD&);
  friend void ClearAlbums(ST_ALBUMLIST&);
  friend ST_PERLISTRECORD& AlbumAt(ST_ALBUMLIST&, std::int32_t);
  friend const ST_PERLISTRECORD& AlbumAt(const ST_ALBUMLIST&, std::int32_t);
  friend std::int32_t AlbumCount(const ST_ALBUMLIST&);
  friend bool AlbumNameExists(const ST_ALBUMLIST&, const std::u16string&);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<ST_PERLISTRECORD>> records_;
};

}  // namespace velkado
