/*
 * Keeps products, each with its albums and their pictures, and a map from album index to position
 * through which later reports find their album. AddAlbum has to come first, as a report on an
 * index it never saw is dropped. Listed then lays down the pictures, and Finished settles each one
 * by its position in that same order. Whatever moves products must rebuild the map, as
 * PutInListOrder does.
 */
#include "sheet/job_sheet.h"

#include <algorithm>

#include "analysis/colour_variants.h"
#include "core/picture_address.h"
#include "core/video_file.h"
#include "sheet/picture_measure.h"

namespace velkado {

void JobSheet::AddAlbum(const JobAlbum& album) {
  if (where_.contains(album.index)) return;
  const AlbumRecord& record = album.record;
  // Other albums join the product begun last, so albums must arrive with their product's opening
  // one first. The empty case makes sure that back() below has a product, even when the first
  // album is of another kind.
  const bool begins = record.kind == AlbumKind::ProductGallery || !record.remark.empty() || products_.empty();
  if (begins) {
    SheetProduct product;
    product.address = record.pageUrl;
    product.sku = SkuOfProductAddress(record.pageUrl);
    product.title = record.name;
    product.unread = record.remark;
    products_.push_back(std::move(product));
  }
  SheetAlbum added;
  added.index = album.index;
  added.kind = record.kind;
  added.name = record.name;
  SheetProduct& product = products_.back();
  // Taken before the push, so the size is the place the album will get: the second album of the
  // first product is {0, 1}. Positions stay valid when the vectors grow, where pointers would not.
  where_[album.index] = {products_.size() - 1, product.albums.size()};
  product.albums.push_back(std::move(added));
}

void JobSheet::NotReachedBecause(const std::u16string& why) {
  for (SheetProduct& product : products_) product.notReached = why;
}

void JobSheet::TakeRecordsOf(const JobSheet& other) {
  for (SheetProduct& product : products_) {
    for (std::size_t a = 0; a < product.albums.size(); ++a) {
      SheetAlbum& album = product.albums[a];
      const auto found = other.where_.find(album.index);
      if (found == other.where_.end()) continue;
      const SheetProduct& done = other.products_[found->second.first];
      const SheetAlbum& recorded = done.albums[found->second.second];
      if (recorded.name != album.name) continue;  // another list's album at that place
      // The copied thumbnail values come from the other sheet's spool; MeasureAll has to run
      // before writing to replace those of whole files with ones from this spool.
      album = recorded;
      // What holds for the whole product is taken once, with its first album. A reason this sheet
      // already has for an unread page stays.
      if (a == 0) {
        product.facts = done.facts;
        if (product.unread.empty()) product.unread = done.unread;
        product.notReached = done.notReached;
      }
    }
  }
}

void JobSheet::PutInListOrder() {
  std::stable_sort(products_.begin(), products_.end(), [](const SheetProduct& a, const SheetProduct& b) {
    // AddAlbum gives each product an album as it begins it, so front() exists.
    return a.albums.front().index < b.albums.front().index;
  });
  // The sort moved whole products, so their old positions are void. With products starting at
  // albums 7 and 2, album 7 goes from product 0 to product 1.
  where_.clear();
  for (std::size_t p = 0; p < products_.size(); ++p) {
    for (std::size_t a = 0; a < products_[p].albums.size(); ++a) where_[products_[p].albums[a].index] = {p, a};
  }
}

SheetAlbum* JobSheet::AlbumAt(std::int32_t albumIndex) {
  const auto found = where_.find(albumIndex);
  if (found == where_.end()) return nullptr;
  return &products_[found->second.first].albums[found->second.second];
}

void JobSheet::PageUnread(std::int32_t albumIndex, const std::u16string& reason) {
  SheetAlbum* album = AlbumAt(albumIndex);
  if (album == nullptr) return;
  album->listed = true;
  album->problem = reason;
  SheetProduct& product = products_[where_[albumIndex].first];
  // Only a gallery page speaks for the whole product, and only while no facts are known; another
  // album's failure stays in its own problem text.
  if (album->kind == AlbumKind::ProductGallery && !product.facts) product.unread = reason;
}

void JobSheet::Listed(std::int32_t albumIndex, const AlbumPictures& listed) {
  SheetAlbum* album = AlbumAt(albumIndex);
  if (album == nullptr) return;
  album->listed = true;
  album->problem = listed.problem;
  SheetProduct& product = products_[where_[albumIndex].first];
  if (listed.product && !product.facts) product.facts = listed.product;
  // A repeated listing replaces the earlier pictures instead of adding to them.
  album->pictures.clear();
  for (const NamedPicture& named : listed.pictures) {
    SheetPicture picture;
    picture.file = PicturePath(listed.folder, named.fileName);
    picture.address = FirstAddress(named.address);
    picture.video = IsVideoFileName(named.fileName);
    if (named.alreadySaved) picture.state = PictureState::Kept;
    album->pictures.push_back(std::move(picture));
  }
}

void JobSheet::Finished(std::int32_t albumIndex, const std::vector<bool>& savedAt,
                        const std::vector<std::u16string>& reasonAt, const std::vector<std::u16string>& names) {
  SheetAlbum* album = AlbumAt(albumIndex);
  if (album == nullptr) return;
  for (std::size_t i = 0; i < album->pictures.size(); ++i) {
    SheetPicture& picture = album->pictures[i];
    if (i < names.size()) {
      const std::size_t slash = picture.file.rfind(u'/');
      // Only the name changes, the folder stays: a/1.jpg with the new name 2.jpg keeps a/. Without
      // a slash, npos + 1 wraps to 0 and the folder part is empty.
      picture.file = PicturePath(picture.file.substr(0, slash + 1), names[i]);
    }
    // The vectors may be shorter than the picture list: a picture past their end counts as not
    // saved and without a reason, thus NotFetched.
    const bool saved = i < savedAt.size() && savedAt[i];
    const std::u16string reason = i < reasonAt.size() ? reasonAt[i] : std::u16string();
    if (saved) {
      // Kept survives, so that a file from before this job stays distinct from one it fetched.
      picture.state = picture.state == PictureState::Kept ? PictureState::Kept : PictureState::Saved;
    } else {
      picture.state = reason.empty() ? PictureState::NotFetched : PictureState::Failed;
    }
    picture.reason = saved ? std::u16string() : reason;
    // Comes after the name is corrected, since the file is read under its present path.
    if (saved && measure_) Measure(picture);
  }
}

void JobSheet::Measure(SheetPicture& picture) {
  // A file that is gone gives an empty measurement, which overwrites the earlier figures; the
  // state is left as it was.
  const MeasuredPicture measured = MeasurePictureFile(picture.file);
  picture.bytes = measured.bytes;
  picture.width = measured.width;
  picture.height = measured.height;
  picture.thumbnail = spool_.Put(measured.thumbnail);
}

void JobSheet::MeasureAll() {
  for (SheetProduct& product : products_) {
    for (SheetAlbum& album : product.albums) {
      for (SheetPicture& picture : album.pictures) {
        // Failed and unfetched pictures have no whole file to read.
        if (picture.state == PictureState::Saved || picture.state == PictureState::Kept) Measure(picture);
      }
    }
  }
}

}  // namespace velkado
