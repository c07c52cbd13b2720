// Which replies may be saved as a picture: what decides is the status and what the body shows,
// the server's Content-Type only for bodies no picture format explains.
#include "download/picture_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/http_response.h"
#include "text/code_page.h"

namespace velkado {
namespace {

// Each row is built into a response and checked twice: once for the reason text and once for the
// verdict drawn from the same response, so the two cannot drift apart.
TEST(PictureReplyTest, OnlyA2xxReplyThatNoPageOrDataExplainsIsAPicture) {
  // The explicit length 4 keeps the leading zero bytes; without it the literal would end at the
  // first zero and count as empty. The body is 4 + 8 + 40 = 52 bytes.
  const std::string unknownBinary = std::string("\x00\x00\x00\x1C", 4) + "jxl-like" + std::string(40, '\x07');
  struct Case {
    std::string name;
    long status;
    std::string contentType;
    std::string body;
    std::u16string problem;  // empty: may be saved
  };
  // Rows with zero bytes need their lengths too: 16 for the WebP header, 12 for the video's. The
  // video literal is split before "ftypisom" because the hex escape would otherwise swallow the
  // "f".
  const std::vector<Case> cases = {
      {"a tiny JPEG", 200, "image/jpeg", "\xFF\xD8\xFF", u""},
      {"a JPEG the server calls text", 200, "text/plain", "\xFF\xD8\xFF\xE0 a jpeg", u""},
      {"WebP", 200, "", std::string("RIFF\x20\0\0\0WEBPVP8 ", 16), u""},
      {"the main video", 206, "video/mp4", std::string("\0\0\0\x18" "ftypisom", 12) + std::string(20, '\0'), u""},
      {"a format we do not know", 200, "application/octet-stream", unknownBinary, u""},
      {"404 with a JPEG body", 404, "image/jpeg", "\xFF\xD8\xFF\xE0", u"服务器回答 HTTP 404"},
      {"a redirect not followed", 302, "text/html", "<html>moved</html>", u"服务器回答 HTTP 302"},
      {"HTML after blank lines", 200, "image/jpeg", "\r\n \t<!DOCTYPE html><html></html>", u"不是图片"},
      {"a JSON error", 200, "", R"({"code":1})", u"不是图片"},
      {"text by its type", 200, "TEXT/PLAIN; charset=utf-8", "Picture not found on this server, sorry", u"不是图片"},
      {"JSON by its type", 200, "application/problem+json", "[\"not\", \"found\", \"at\", \"all\"]", u"不是图片"},
      {"an empty reply", 200, "image/jpeg", "", u"不是图片"},
      {"shorter than any picture", 200, "", "Not Found", u"不是图片"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpResponse response;
    response.statusCode = c.status;
    response.rawHeaders = u"HTTP/1.1 " + FromUtf8(std::to_string(c.status)) + u" X\r\nServer: t\r\n";
    // A row without a type sends no such header at all, not an empty one.
    if (!c.contentType.empty()) response.rawHeaders += u"content-type: " + FromUtf8(c.contentType) + u"\r\n";
    response.body = c.body;
    EXPECT_EQ(ToUtf8(PictureReplyProblem(response)), ToUtf8(c.problem));
    const PictureOutcome verdict = PictureVerdict(true, response);
    // An empty reason must go with Saved, and any reason with Failed.
    EXPECT_EQ(verdict.result, c.problem.empty() ? PictureResult::Saved : PictureResult::Failed);
  }
}

}  // namespace
}  // namespace velkado
