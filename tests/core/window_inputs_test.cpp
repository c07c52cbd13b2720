#include "core/window_inputs.h"

#include <gtest/gtest.h>

#include "core/temp_folder.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(WindowInputs, ClipboardTextIsTakenUpTo199CharactersAfterTrimming) {
  EXPECT_EQ(AddressFromClipboard(u"  http://item.jd.com/1.html\r\n"), u"http://item.jd.com/1.html");
  EXPECT_EQ(AddressFromClipboard(u"\u3000" + std::u16string(199, u'a') + u" "), std::u16string(199, u'a'));
  EXPECT_EQ(AddressFromClipboard(std::u16string(200, u'a')), u"");
  EXPECT_EQ(AddressFromClipboard(u" \t\n"), u"");
  EXPECT_EQ(AddressFromClipboard(u""), u"");
}

TEST(WindowInputs, DroppedPathsGiveTheirFolder) {
  test::TempFolder temp;
  const std::u16string base = FromUtf8(temp.Path().string());
  std::filesystem::create_directories(temp.Path() / "pics");
  std::filesystem::create_directories(temp.Path() / "my.pics");
  test::WriteBytes(temp.Path() / "pics" / "a.jpg", "x");
  test::WriteBytes(temp.Path() / "pics" / "README", "x");

  struct Case {
    std::u16string dropped, folder;
  };
  const Case cases[] = {
      {base + u"/pics/a.jpg", base + u"/pics/"},      // a file gives its folder
      {base + u"/pics/README", base + u"/pics/"},     // also without a dot
      {base + u"/pics", base + u"/pics/"},            // a folder as it is
      {base + u"/pics/", base + u"/pics/"},
      {base + u"/my.pics", base + u"/my.pics/"},      // a folder with a dot stays a folder
      {base + u"/gone.pics", base + u"/"},            // missing: the last-dot rule
      {base + u"/gone.d/sub", base + u"/gone.d/sub/"},
      {u"/a.jpg", u"/"},
      {u"/", u"/"},
      {u"a.jpg", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.dropped));
    EXPECT_EQ(SaveFolderFromDrop(c.dropped), c.folder);
  }
  // Only the first 511 characters count.
  const std::u16string longPath = u"/" + std::u16string(600, u'x');
  EXPECT_EQ(SaveFolderFromDrop(longPath), longPath.substr(0, 511) + u"/");
}

}  // namespace
}  // namespace velkado
