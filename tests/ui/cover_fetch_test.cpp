#include "ui/cover_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/temp_folder.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/loopback_server.h"
#include "text/code_page.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;
using test::HttpReply;
using test::LoopbackServer;
using test::ReadBytes;
using test::TempFolder;

class CoverFetchTest : public ::testing::Test {
protected:
  std::u16string Url(const std::string& path) const { return FromUtf8(server.Url(path)); }
  // A folder level that is not there yet: the fetch makes it.
  fs::path Thumbnail(int index) const { return fs::path(ToUtf8(ThumbnailPath(folder.Folder() + u"tmp/", index))); }

  TempFolder folder;
  CookieStore cookies{""};
  HttpClient client{cookies};
  LoopbackServer server;
};

TEST_F(CoverFetchTest, TheCoverLandsInItsNumberedFileAskedForFromItsProductPage) {
  EXPECT_EQ(ThumbnailPath(u"/t/", 7), u"/t/7.jpg");  // whatever the picture's real format
  server.Route("/cover.png", HttpReply(200, "OK", "\x89PNG picture"));

  ASSERT_TRUE(FetchCover(client, Url("/cover.png"), u"http://item.jd.com/1.html", FromUtf8(Thumbnail(3).string())));

  EXPECT_EQ(ReadBytes(Thumbnail(3)), "\x89PNG picture");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].Header("Referer"), "http://item.jd.com/1.html");
}

// A failed cover leaves no file that the grid would take for a thumbnail.
TEST_F(CoverFetchTest, NoCoverLeavesNoFile) {
  server.Route("/missing.jpg", HttpReply(404, "Not Found", "<html>not here</html>"));
  server.Route("/huge.jpg", HttpReply(200, "OK", std::string(kCoverMaxSizeKB * 1024 + 1, 'x')));
  struct Case {
    const char* label;
    std::u16string address;
  };
  const Case cases[] = {
      {"no address", u""},
      {"error page", Url("/missing.jpg")},
      {"beyond the size limit", Url("/huge.jpg")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(FetchCover(client, c.address, u"", FromUtf8(Thumbnail(0).string())));
    EXPECT_FALSE(fs::exists(Thumbnail(0)));
  }
  // Without a product page no Referer is sent.
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_EQ(server.Requests()[0].Header("Referer"), "");
}

}  // namespace
}  // namespace velkado
