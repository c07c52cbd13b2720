// Kept product pages: handed over once, whole, and small while they wait.
#include "core/kept_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(KeptPages, APageComesBackWholeOnceAndWaitsCompressed) {
  const std::u16string real =
      FromUtf8(test::ReadFile(std::filesystem::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-2024-product.html"));
  ASSERT_GT(real.size(), 10000u);
  const std::u16string odd = u"<h1>\U0001F600 商品</h1>" + std::u16string(1, u'\0') + u"\uFFFF";
  KeptPages pages;
  pages.Keep(0, {real, u"https://item.jd.com/1.html", GallerySource::PhonePage});
  pages.Keep(1, {odd, u"u", GallerySource::DesktopImageList});
  pages.Keep(2, {u"", u"", GallerySource::DesktopStrip});
  EXPECT_EQ(pages.Count(), 3u);
  // A real page waits in well under a third of its UTF-16 size.
  EXPECT_LT(pages.StoredBytes(), real.size() * sizeof(char16_t) / 3);

  const auto first = pages.Take(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, real);
  EXPECT_EQ(first->url, u"https://item.jd.com/1.html");
  EXPECT_EQ(first->source, GallerySource::PhonePage);
  EXPECT_FALSE(pages.Take(0));  // handed over once
  EXPECT_FALSE(pages.Holds(0));
  EXPECT_EQ(pages.Take(1)->text, odd);
  EXPECT_EQ(pages.Take(2)->text, u"");
  EXPECT_EQ(pages.Count(), 0u);
}

}  // namespace
}  // namespace velkado
