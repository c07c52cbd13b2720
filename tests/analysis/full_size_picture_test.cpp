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

// The one rule every source's picture goes through, gallery or description.
TEST(FullSizePicture, AnyPictureAddressBecomesTheStoredOriginal) {
  struct Case {
    std::u16string given, original;
  };
  const std::vector<Case> cases = {
      // Every size path, with or without a size prefix, is the original's "/sku/".
      {u"https://img14.360buyimg.com/n1/jfs/t1/a.jpg", u"https://img14.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"//img14.360buyimg.com/n12/s800x800_jfs/t1/a.jpg", u"https://img14.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"//img11.360buyimg.com/n7/s54x54_jfs/t1/a.jpg", u"https://img11.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"https://img14.360buyimg.com/sku/s450x450_jfs/t1/a.jpg", u"https://img14.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"jfs/t1/a.jpg", u"https://img14.360buyimg.com/sku/jfs/t1/a.jpg"},
      // Every variant after the real extension goes.
      {u"//img10.360buyimg.com/n1/jfs/t1/a.jpg.avif", u"https://img10.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"//img10.360buyimg.com/n1/jfs/t1/a.png.webp", u"https://img10.360buyimg.com/sku/jfs/t1/a.png"},
      {u"//img10.360buyimg.com/n1/jfs/t1/a.jpg!q70.dpg.webp", u"https://img10.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"//img10.360buyimg.com/n1/jfs/t1/a.jpg.dpg", u"https://img10.360buyimg.com/sku/jfs/t1/a.jpg"},
      {u"//img10.360buyimg.com/n1/jfs/t1/a.jpg!cc_750x1000.jpg", u"https://img10.360buyimg.com/sku/jfs/t1/a.jpg"},
      // Description and shop folders hold the uploaded picture: the folder stays, variants go.
      {u"//img30.360buyimg.com/imgzone/jfs/t1/d.jpg!q70.dpg.webp", u"https://img30.360buyimg.com/imgzone/jfs/t1/d.jpg"},
      {u"https://img10.360buyimg.com/pcpubliccms/jfs/t1/e.png.avif", u"https://img10.360buyimg.com/pcpubliccms/jfs/t1/e.png"},
      {u"https://img10.360buyimg.com/imgzone/s750x750_jfs/t1/f.jpg", u"https://img10.360buyimg.com/imgzone/jfs/t1/f.jpg"},
      {u"https://img20.360buyimg.com/vc/jfs/t1/g.jpg.webp", u"https://img20.360buyimg.com/vc/jfs/t1/g.jpg"},
      // A size prefix in another folder is a size form (buyers' pictures).
      {u"//img30.360buyimg.com/shaidan/s616x405_jfs/t1/b.jpg", u"https://img30.360buyimg.com/sku/jfs/t1/b.jpg"},
      // No "jfs/" path, or one that begins no segment: nothing is known to cut.
      {u"https://img11.360buyimg.com/n5/g14/M07/h.jpg", u"https://img11.360buyimg.com/n5/g14/M07/h.jpg"},
      {u"https://a.com/x/abc_jfs/1.jpg!q70", u"https://a.com/x/abc_jfs/1.jpg!q70"},
      {u"https://a.com/n5/x.webp", u"https://a.com/n5/x.webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.given));
    EXPECT_EQ(ToUtf8(OriginalPictureAddress(c.given, u"https")), ToUtf8(c.original));
  }
  // A description picture is fetched as stored, with no "/n0/" form to fall back on.
  const FullSizePicture kept = FullSizePictureOf(u"//img30.360buyimg.com/imgzone/jfs/t1/d.jpg.avif", u"https", true);
  EXPECT_EQ(ToUtf8(kept.first), "https://img30.360buyimg.com/imgzone/jfs/t1/d.jpg");
  EXPECT_EQ(kept.fallback, u"");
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
