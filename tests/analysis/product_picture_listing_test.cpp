// The gallery as the download takes it, read from the page alone: nothing is queued, written or shown.
#include "analysis/product_picture_listing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace velkado {
namespace {

// Binary mode keeps the file's line ends as saved, and the bytes are decoded as UTF-8. A fixture
// that can't be opened marks the test failed but still returns an empty text, so the caller runs
// on.
std::u16string FixturePage(const std::string& name) {
  std::ifstream in(std::string(VELKADO_FIXTURES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << name;
  return FromUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

TEST(ProductPictureListing, GivesFullSizeAddressesWithTheirNumbersInGalleryOrder) {
  const auto listed = ListProductPictures(FixturePage("gallery_four_pieces.html"), u"http://item.jd.com/1.html", GallerySource::DesktopStrip);
  // Ends the test here when there is no list, because the loop below dereferences the optional.
  ASSERT_TRUE(listed.has_value());
  std::vector<std::u16string> addresses, descriptions;
  for (const ListedPicture& picture : *listed) {
    addresses.push_back(picture.address);
    descriptions.push_back(picture.description);
  }
  // The protocol-relative first piece takes the page's scheme.
  EXPECT_EQ(addresses, (std::vector<std::u16string>{u"http://img10.360buyimg.com/n0/jfs/t1/0.jpg",
                                                    u"http://img10.360buyimg.com/n0/jfs/t1/1.jpg",
                                                    u"http://img11.360buyimg.com/n0/jfs/t1/2.png",
                                                    u"http://img12.360buyimg.com/n0/jfs/n0/3.jpg"}));
  // Numbering starts at 1 and follows gallery order: the piece whose address ends in 0.jpg is
  // 主图_1, the one ending in 3.jpg is 主图_4.
  EXPECT_EQ(descriptions, (std::vector<std::u16string>{u"主图_1", u"主图_2", u"主图_3", u"主图_4"}));
}

TEST(ProductPictureListing, APageWithoutAGalleryGivesNone) {
  // An empty optional is required here; a present but empty list would fail. Since an empty text
  // also gives none, only the open check in FixturePage tells a lost fixture from a page without a
  // gallery.
  EXPECT_FALSE(ListProductPictures(FixturePage("gallery_missing.html"), u"http://item.jd.com/1.html", GallerySource::DesktopStrip).has_value());
  EXPECT_FALSE(ListProductPictures(u"", u"http://item.jd.com/1.html", GallerySource::DesktopStrip).has_value());
}

}  // namespace
}  // namespace velkado
