// Size limits of the HTTP client: counted in units of 1024 bytes, and for a compressed reply on
// the text it unpacks to as well as on the bytes that came.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/cookie_store.h"
#include "net/gzip.h"
#include "net/http_client.h"
#include "support/gzip_bytes.h"
#include "support/loopback_server.h"

namespace velkado {
namespace {

using namespace test;

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class ReplyLimitsTest : public ::testing::Test {
protected:
  HttpRequest Request(const std::string& path) { return HttpRequest(U16(server.Url(path)), u"", 5000); }

  LoopbackServer server;
  CookieStore cookies{""};
  HttpClient client{cookies};
  HttpResponse response;
};

TEST_F(ReplyLimitsTest, LimitsCountUnitsOf1024Bytes) {
  struct Case { std::size_t bytes; uint32_t minKB, maxKB; FetchFailure failure; };
  const Case cases[] = {
      {5100, 0, 5, FetchFailure::None},  // over 5000, under 5120
      {5120, 0, 5, FetchFailure::None},
      {5121, 0, 5, FetchFailure::TooLarge},
      {5120, 5, 0, FetchFailure::None},
      {5119, 5, 0, FetchFailure::TooSmall},
  };
  for (const bool withLength : {true, false}) {
    for (const auto& c : cases) {
      const std::string path = "/" + std::to_string(c.bytes) + (withLength ? "l" : "");
      server.Route(path, HttpReply(200, "OK", std::string(c.bytes, 'a'), "", withLength));
      HttpRequest request = Request(path);
      request.minSizeKB = c.minKB;
      request.maxSizeKB = c.maxKB;
      EXPECT_EQ(client.SendRequestOnce(response, request, 0), c.failure == FetchFailure::None) << path;
      EXPECT_EQ(response.failure, c.failure) << path;
    }
  }
}

TEST_F(ReplyLimitsTest, CompressedReplyIsLimitedByItsText) {
  const std::string text(std::size_t{4} << 20, 'z');  // 4 MiB in a few KB
  server.Route("/4m", HttpReply(200, "OK", GzipBytes(text), "Content-Encoding: gzip\r\n"));
  HttpRequest request = Request("/4m");
  request.maxSizeKB = 4096;
  EXPECT_TRUE(client.SendRequestOnce(response, request, 0));
  request.maxSizeKB = 4095;
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.failure, FetchFailure::TooLarge);

  // A body that only mentions gzip in its headers does not unpack: the bytes alone count.
  const std::string plain(3000, 'p');
  server.Route("/mention", HttpReply(200, "OK", plain, "Content-Type: application/x-gzip\r\n"));
  HttpRequest mention = Request("/mention");
  mention.maxSizeKB = 3;
  EXPECT_TRUE(client.SendRequestOnce(response, mention, 0));
  EXPECT_EQ(response.body, plain);
}

TEST_F(ReplyLimitsTest, BombIsRefusedEarlyInTheStream) {
  // 64 MiB of zeros; all but the first 16 KB come only after a pause the refusal must not wait for.
  ScriptedReply reply;
  const std::string head = ReplyHead(200, "OK", "Content-Encoding: gzip\r\n", std::nullopt);
  const std::string bomb = GzipBytes(std::string(std::size_t{64} << 20, '\0'));
  reply.pieces.push_back({head + bomb.substr(0, 16 << 10), 0});
  reply.pieces.push_back({bomb.substr(16 << 10), 3000});
  server.Route("/bomb", reply);
  HttpRequest request = Request("/bomb");
  request.maxSizeKB = 1024;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.failure, FetchFailure::TooLarge);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
}

TEST_F(ReplyLimitsTest, TextTestsOnCompressedPicturesSeeTheWholeText) {
  // The text is inflated in pieces of 8 KB: a reject text across two pieces must still be seen.
  std::string across(20000, 'a');
  across.replace(8190, 4, "BUSY");
  std::string atEnd(20000, 'a');
  atEnd.replace(19996, 4, "BUSY");
  struct Case { const char* what; std::string text; uint32_t minText; const char* reject; bool ok; };
  const Case cases[] = {
      {"reject text across pieces", across, 0, "BUSY", false},
      {"reject text at the end", atEnd, 0, "BUSY", false},
      {"no reject text in it", std::string(20000, 'a'), 0, "BUSY", true},
      {"exactly the minimum", std::string(20000, 'a'), 20000, "", false},
      {"one byte more", std::string(20001, 'a'), 20000, "", true},
      {"long enough, reject text late", atEnd, 100, "BUSY", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = "/pic" + std::to_string(n++);
    server.Route(path, HttpReply(200, "OK", GzipBytes(c.text), "Content-Encoding: gzip\r\n"));
    HttpRequest request = Request(path);
    request.minTextLength = c.minText;
    request.rejectText = c.reject;
    request.retryDelaySec = 0;
    EXPECT_EQ(client.FetchUrl(request, response, FETCH_INFLATE_BEFORE_CHECKS | FETCH_NO_RELOAD), c.ok) << c.what;
  }
}

}  // namespace
}  // namespace velkado
