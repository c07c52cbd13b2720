#pragma once
#include <cstdint>
#include <string>

namespace velkado {

// Where an album's gallery is listed from on its kept page.
enum class GallerySource : std::uint8_t {
  DesktopStrip,      // the desktop page's strip of small pictures
  DesktopImageList,  // the desktop page's pageConfig.product.imageList
  PhonePage,         // the phone page's _itemOnly.item.image
  BrowserDocument,   // what the logged-in browser handed back (analysis/browser_document.h)
};

// What an album of a product holds. A product lists its own gallery first, then the gallery of
// each other colour it comes in, then its description pictures, then its buyers' pictures.
enum class AlbumKind : std::uint8_t {
  ProductGallery,  // the gallery of the product typed (and its main video)
  ColourGallery,   // the gallery of one colour of it, read from that colour's own page
  Description,     // the pictures of its description document
  BuyerPictures,   // the pictures buyers showed in its comments (买家晒图)
};

// One listed album; for JD one product page.
struct AlbumRecord {
  std::u16string name;              // cleaned and unique within the list once added
  std::u16string pageUrl;           // as the user typed it
  std::u16string coverUrl;          // empty when the album has no cover picture
  std::int32_t pictureCount = -1;   // -1 when not known in advance
  std::uint32_t accessFlags = 0;
  std::int32_t reviewValue = 0;     // file-name escape ?4
  std::int32_t spareValue = 0;      // file-name escape ?5
  std::int32_t listIndex = 0;       // position in the list when added
  std::int32_t thumbIndex = 0;      // -1 while the album has no thumbnail; AddAlbum sets -1
  GallerySource gallerySource = GallerySource::DesktopStrip;
  AlbumKind kind = AlbumKind::ProductGallery;
  std::u16string descriptionUrl;  // Description: the document its pictures are listed from
  std::u16string mainVideoId;     // ProductGallery: the page's main video (an id, or a browser page's play address); empty without one
  // A product of a list that could not be read leaves a row with why, and no pictures: such an
  // album is never downloaded. Empty for every album that was read.
  std::u16string remark;
  // With a remark from a page that could not be fetched: libcurl's own words, for the row's
  // tooltip; else empty.
  std::u16string remarkDetail;
  // The number of the product the album belongs to (all its albums share it); empty when unknown.
  std::u16string productNumber;
  // A product of a list that the save folder's record has as done: a row that says so, not read.
  bool doneBefore = false;
};

}  // namespace velkado
