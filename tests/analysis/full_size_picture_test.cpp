// Which address a gallery picture is fetched from, for every form a gallery source gives.
#include "analysis/full_size_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_page.h"

namespace velkado {
namespace {

TEST(FullSizePicture, TheOriginalFirstAndTheN0FormAsFallback) {
  struct Case {
    std::u16string given, scheme, original, sized;
  };
  const std::vector<Case> cases = {
      // The strip's small picture, with and without a size prefix, on its own host and scheme.
      {u"http://img11.360buyimg.com/n5/s54x54_jfs/t3637/275/58105e15N75fb0595.jpg", u"https",
       u"http://img11.360buyimg.com/sku/jfs/t3637/275/58105e15N75fb0595.jpg",
       u"http://img11.360buyimg.com/n0/jfs/t3637/275/58105e15N75fb0595.jpg"},
      {u"//img10.360buyimg.com/n5/jfs/t1/69598/b450571c07f35352.jpg", u"http",
       u"http://img10.360buyimg.com/sku/jfs/t1/69598/b450571c07f35352.jpg",
       u"http://img10.360buyimg.com/n0/jfs/t1/69598/b450571c07f35352.jpg"},
      // Any other size segment, and forms that are full size already.
      {u"https://img12.360buyimg.com/n1/s450x450_jfs/t1/a.png", u"", u"https://img12.360buyimg.com/sku/jfs/t1/a.png",
       u"https://img12.360buyimg.com/n0/jfs/t1/a.png"},
      {u"https://img12.360buyimg.com/n0/jfs/t1/a.jpg", u"", u"https://img12.360buyimg.com/sku/jfs/t1/a.jpg",
       u"https://img12.360buyimg.com/n0/jfs/t1/a.jpg"},
      {u"https://img30.360buyimg.com/sku/jfs/t1/a.jpg", u"", u"https://img30.360buyimg.com/sku/jfs/t1/a.jpg",
       u"https://img30.360buyimg.com/n0/jfs/t1/a.jpg"},
      // Bare paths, as in a page's imageList or the phone page's image list, go to the one host.
      {u"jfs/t1/223942/8/6e7b224a34d07893.jpg", u"http", u"http://img14.360buyimg.com/sku/jfs/t1/223942/8/6e7b224a34d07893.jpg",
       u"http://img14.360buyimg.com/n0/jfs/t1/223942/8/6e7b224a34d07893.jpg"},
      {u"/jfs/t1/b.jpg", u"", u"https://img14.360buyimg.com/sku/jfs/t1/b.jpg", u"https://img14.360buyimg.com/n0/jfs/t1/b.jpg"},
      // Format and quality variants after the real extension go; an only extension stays.
      {u"https://img14.360buyimg.com/n1/s450x450_jfs/t1/c.jpg.avif", u"", u"https://img14.360buyimg.com/sku/jfs/t1/c.jpg",
       u"https://img14.360buyimg.com/n0/jfs/t1/c.jpg"},
      {u"jfs/t1/d.png.webp", u"", u"https://img14.360buyimg.com/sku/jfs/t1/d.png", u"https://img14.360buyimg.com/n0/jfs/t1/d.png"},
      {u"//img13.360buyimg.com/n5/s54x54_jfs/t1/e.jpg!q70.dpg.webp", u"https",
       u"https://img13.360buyimg.com/sku/jfs/t1/e.jpg", u"https://img13.360buyimg.com/n0/jfs/t1/e.jpg"},
      {u"jfs/t1/f.jpg!q80.webp.avif", u"", u"https://img14.360buyimg.com/sku/jfs/t1/f.jpg", u"https://img14.360buyimg.com/n0/jfs/t1/f.jpg"},
      {u"jfs/t1/g.webp", u"", u"https://img14.360buyimg.com/sku/jfs/t1/g.webp", u"https://img14.360buyimg.com/n0/jfs/t1/g.webp"},
      {u"jfs/t1.v2/h.webp", u"", u"https://img14.360buyimg.com/sku/jfs/t1.v2/h.webp",
       u"https://img14.360buyimg.com/n0/jfs/t1.v2/h.webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.given));
    const FullSizePicture on = FullSizePictureOf(c.given, c.scheme, true);
    EXPECT_EQ(ToUtf8(on.first), ToUtf8(c.original));
    EXPECT_EQ(ToUtf8(on.fallback), ToUtf8(c.sized));
    const FullSizePicture off = FullSizePictureOf(c.given, c.scheme, false);
    EXPECT_EQ(ToUtf8(off.first), ToUtf8(c.sized));
    EXPECT_EQ(off.fallback, u"");
  }
}

// Pictures stored before "jfs/" paths have no original that is known: their "/n0/" form is all.
TEST(FullSizePicture, WithoutAJfsPathOnlyTheN0Form) {
  for (const bool originals : {true, false}) {
    const FullSizePicture old = FullSizePictureOf(
        u"http://img11.360buyimg.com/n5/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAFYivIKbnYAAAfGwFZcDAAAVii434.jpg", u"http",
        originals);
    EXPECT_EQ(ToUtf8(old.first), "http://img11.360buyimg.com/n0/g14/M07/02/0F/rBEhV1HIFOAIAAAAAAFYivIKbnYAAAfGwFZcDAAAVii434.jpg");
    EXPECT_EQ(old.fallback, u"");
    // "jfs/" that does not begin a path segment is no jfs path.
    EXPECT_EQ(ToUtf8(FullSizePictureOf(u"https://a.com/n5/xjfs/1.jpg", u"", originals).first), "https://a.com/n0/xjfs/1.jpg");
  }
}

}  // namespace
}  // namespace velkado
