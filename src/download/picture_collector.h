#pragma once
// Collects one album's pictures as its source hands them over: names each by the user's rules,
// makes the album folder and reads its history and its record of an unfinished download when the
// first picture comes, writes the picture-names file, and says when the history's picture is met.
// What it collected is the album's value for the worker pool.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/album_pictures.h"
#include "core/album_record.h"
#include "core/settings.h"
#include "download/naming.h"
#include "download/unfinished_album.h"

namespace velkado {

class WindowOps;

// The counts of the job that picture names may hold (?6 and ?7).
struct JobCounts {
  std::int32_t albumsInJob = 0;   // albums handed to the job when the album is named
  std::int32_t albumsListed = 0;  // albums in the list then
};

class PictureCollector {
 public:
  // The album's pictures go into its own folder under `rootFolder` (which ends with "/" and is
  // there), inside its product's folder with `perProduct`; "已获取到%d张图片信息" is reported to
  // `window` after each.
  PictureCollector(const std::u16string& rootFolder, const AlbumRecord& album, const NamingRules& rules,
                   JobCounts counts, WindowOps& window, bool perProduct = false);

  // Names and keeps one picture; the description is page text and never becomes a path unless
  // the program made it (DescriptionOrigin::Program). False once the picture the folder's history
  // names is met with "不下载以前下载过的图片" set: that one is not kept and the source hands over
  // no more.
  bool Add(const std::u16string& address, const std::u16string& description, const std::u16string& headers,
           DescriptionOrigin origin = DescriptionOrigin::Page);
  // Keeps a file the program names itself (the main video) after the pictures; false, and nothing
  // kept, when a picture took the name.
  bool AddNamed(const std::u16string& address, const std::u16string& fileName, const std::u16string& headers);

  std::size_t Count() const { return album_.pictures.size(); }
  bool HasName(const std::u16string& fileName) const { return IsNameTaken(names_, fileName); }
  // The history's picture was met: it and `skipped` - 1 after it are there from before.
  void HistoryReached(std::size_t skipped);
  bool HistoryWasReached() const { return album_.historyReached; }
  void CameShort(std::u16string why) { album_.problem = std::move(why); }
  void DescribeProduct(ProductFacts facts) { album_.product = std::move(facts); }

  // What was collected; the collector is done with it.
  AlbumPictures Take() { return std::move(album_); }

 private:
  void Begin();  // the album folder, its leftovers, its history and its record
  void Keep(NamedPicture picture);

  const AlbumRecord& record_;
  const NamingRules rules_;
  const JobCounts counts_;
  WindowOps& window_;
  bool perProduct_ = false;
  AlbumPictures album_;
  TakenNames names_;
  bool begun_ = false;
  std::u16string history_;    // the first line of the folder's "pic.kvt"
  SavedPictures savedBefore_;  // what an unfinished download left whole, by address
};

// "已获取到%d张图片信息"
std::u16string PicturesFoundText(std::int32_t count);

}  // namespace velkado
