// The HTTP client against the loopback server: limits, markers, retries, time-outs, files.
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/browser_identity.h"
#include "net/cookie_store.h"
#include "net/response_text.h"
#include "support/file_bytes.h"
#include "support/gzip_bytes.h"
#include "support/loopback_server.h"

namespace velkado {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Measured on the steady clock, so a change of the system time during a test cannot upset the
// limits.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// For ASCII only, as each byte becomes one character. The test with a Chinese file name therefore
// appends that part as a UTF-16 literal.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

using test::ReadFile;

// The members are destroyed in reverse order: the client goes before the cookie store it was built
// with, and the server goes last. Keep `client` declared after `cookies`, or it would be built
// from a store that does not exist yet.
class HttpClientTest : public ::testing::Test {
protected:
  HttpRequest Request(const std::string& path, std::u16string savePath = u"") {
    return HttpRequest(U16(server.Url(path)), std::move(savePath), 5000);
  }
  // Can be called repeatedly within a test, as creating a folder that exists is no error.
  fs::path TempDir() {
    const fs::path dir = fs::temp_directory_path() / ("velkado_http_" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
  }
  // Spells the path out again because TempDir would create the folder first. Most tests never make
  // one, and remove_all accepts a missing path.
  void TearDown() override { fs::remove_all(fs::temp_directory_path() / ("velkado_http_" + std::to_string(getpid()))); }

  LoopbackServer server;
  CookieStore cookies{""};
  HttpClient client{cookies};
  // Shared by all fetches of a test and not cleared between them, so a check after a second fetch
  // also shows that nothing of the first reply stayed behind.
  HttpResponse response;
};

TEST_F(HttpClientTest, AnnouncedLengthIsCheckedBeforeTheBody) {
  server.Route("/5000", HttpReply(200, "OK", std::string(5000, 'a')));
  struct Case { uint32_t minKB, maxKB; bool ok; };
  // With 1 KB as 1024 bytes, 5000 lies between 4096 and 5120: it satisfies a minimum of 4 and a
  // maximum of 5, but not a minimum of 5 or a maximum of 4. A limit of 0 is no limit.
  const Case cases[] = {{4, 0, true}, {5, 0, false}, {0, 5, true}, {0, 4, false}};
  for (const auto& c : cases) {
    HttpRequest request = Request("/5000");
    request.minSizeKB = c.minKB;
    request.maxSizeKB = c.maxKB;
    // The first case leaves 5000 bytes in the shared response, so the refused second one must also
    // empty the body.
    EXPECT_EQ(client.SendRequestOnce(response, request, 0), c.ok) << c.minKB << "/" << c.maxKB;
    // A refused reply is refused before any of its body is kept.
    EXPECT_EQ(response.body.size(), c.ok ? 5000u : 0u);
  }
}

TEST_F(HttpClientTest, ErrorPageIsAReplyAndHeadersComeBack) {
  server.Route("/missing", HttpReply(404, "Not Found", "<html>gone</html>", "Content-Type: text/html; charset=GBK\r\n"));
  EXPECT_TRUE(client.SendRequestOnce(response, Request("/missing"), 0));
  EXPECT_EQ(response.body, "<html>gone</html>");
  // rfind with position 0 can match only at the very start, so this asks whether the headers begin
  // with the status line.
  EXPECT_EQ(response.rawHeaders.rfind(u"HTTP/1.1 404 Not Found\r\n", 0), 0u);
  EXPECT_NE(response.rawHeaders.find(u"charset=GBK"), std::u16string::npos);
  EXPECT_FALSE(response.gzipped);
}

TEST_F(HttpClientTest, SizeLimitsWithoutAnnouncedLength) {
  // No Content-Length, chunked: the limits apply while reading and after it.
  server.Route("/chunked", ScriptedReply{{{ReplyHead(200, "OK", "Transfer-Encoding: chunked\r\n", std::nullopt) +
                                              ChunkedBytes({std::string(3000, 'x'), std::string(3000, 'y')})}}});
  HttpRequest request = Request("/chunked");
  // 5 KB is 5120 bytes, which the second chunk of 3000 exceeds; 6 KB is 6144 and lets all 6000
  // through.
  request.maxSizeKB = 5;
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
  request.maxSizeKB = 6;
  EXPECT_TRUE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.body.size(), 6000u);
  // The maximum of 6 still stands and was just met, so this refusal comes from the minimum alone:
  // 6000 is less than 6144. Without an announced length that is known only once the reply has
  // ended.
  request.minSizeKB = 6;
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
}

TEST_F(HttpClientTest, MarkersCutWhileReadingAndStopTheRead) {
  // The rest of the reply would come only after a long pause: it must never be waited for.
  server.Route("/page", ScriptedReply{{{ReplyHead(200, "OK", "", std::nullopt) + "xxABabcAByyEND", 8000},
                                       {"more text that is never read", 0}}});
  HttpRequest request = Request("/page");
  // "AB" occurs twice before "END", and the last one counts: everything through it is dropped and
  // "yy" remains. Cutting at the first would give "abcAByy".
  request.startMarker = "AB";
  request.endMarker = "END";
  const auto start = Clock::now();
  EXPECT_TRUE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.body, "yy");
  // The server pauses 8000 ms after the first piece, so finishing within 4 seconds proves that the
  // read stopped at the end marker.
  EXPECT_LT(SecondsSince(start), 4.0);
  // The markers travel with the response, because a gzipped body can only be trimmed later, by
  // GetResponseText.
  EXPECT_EQ(response.startMarker, "AB");
  EXPECT_EQ(response.endMarker, "END");
}

TEST_F(HttpClientTest, NoTrimmingWhenGzippedOrSaving) {
  const std::string page = "xxABabcAByyEND tail";
  const std::string gz = GzipBytes(page);
  server.Route("/gz", HttpReply(200, "OK", gz, "Content-Encoding: gzip\r\n"));
  server.Route("/plain", HttpReply(200, "OK", page));

  HttpRequest request = Request("/gz");
  request.startMarker = "AB";
  request.endMarker = "END";
  // The markers cannot be looked for in compressed bytes, so the body has to come back whole and
  // still compressed.
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  EXPECT_TRUE(response.gzipped);
  EXPECT_EQ(response.body, gz);
  EXPECT_EQ(GetResponseText(response, TEXT_GUNZIP), u"yy");  // trimmed after inflation instead

  const fs::path file = TempDir() / "saved.html";
  // The same markers on a plain page: when a file is asked for, both the body and the file keep
  // the text outside them.
  HttpRequest save = Request("/plain", file.u16string());
  save.startMarker = "AB";
  save.endMarker = "END";
  ASSERT_TRUE(client.SendRequestOnce(response, save, 0));
  EXPECT_EQ(response.body, page);
  EXPECT_EQ(ReadFile(file), page);

  // A gzipped body is saved as it came, compressed.
  ASSERT_TRUE(client.SendRequestOnce(response, Request("/gz", file.u16string()), 3));
  // The file held the plain page a moment ago, so this also shows that a save replaces the old
  // content completely.
  EXPECT_EQ(ReadFile(file), gz);
}

TEST_F(HttpClientTest, GzipAnywhereInHeadersMarksTheReply) {
  // The body is plain "abc" and there is no Content-Encoding: the mark comes from the header text,
  // not from looking at the bytes.
  server.Route("/x", HttpReply(200, "OK", "abc", "Content-Type: application/x-gzip\r\n"));
  ASSERT_TRUE(client.SendRequestOnce(response, Request("/x"), 0));
  EXPECT_TRUE(response.gzipped);
}

TEST_F(HttpClientTest, SaveIntoMissingFolderFails) {
  server.Route("/pic", HttpReply(200, "OK", "picture"));
  const fs::path file = TempDir() / "no" / "such" / "folder" / "a.jpg";
  // The transfer itself succeeds. The client does not create missing folders, so the save fails,
  // and that alone makes the attempt fail.
  EXPECT_FALSE(client.SendRequestOnce(response, Request("/pic", file.u16string()), 3));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(HttpClientTest, RejectTextRetriesWithPauses) {
  server.RouteSequence("/busy", {HttpReply(200, "OK", "server BUSY"), HttpReply(200, "OK", "the page")});
  HttpRequest request = Request("/busy");
  request.rejectText = "BUSY";
  // Three attempts are allowed but the second reply is accepted, so the server must see two
  // requests. The pause of at least a second comes from the default delay, which other tests set
  // to 0.
  request.attempts = 3;
  auto start = Clock::now();
  EXPECT_TRUE(client.FetchUrl(request, response, 0));
  EXPECT_EQ(response.body, "the page");
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_GE(SecondsSince(start), 1.0);

  // One attempt: it pauses once, then gives up with the rejected reply in hand.
  server.Route("/always", HttpReply(200, "OK", "BUSY"));
  request = Request("/always");
  request.rejectText = "BUSY";
  start = Clock::now();
  EXPECT_FALSE(client.FetchUrl(request, response, 0));
  EXPECT_GE(SecondsSince(start), 1.0);
  EXPECT_EQ(response.body, "BUSY");
}

TEST_F(HttpClientTest, AcceptanceByTextLength) {
  server.Route("/ten", HttpReply(200, "OK", "0123456789"));
  server.Route("/empty", HttpReply(200, "OK", ""));
  struct Case { const char* path; uint32_t minText; const char* reject; bool ok; };
  // The text must be longer than the minimum: 10 > 10 fails, 10 > 9 holds. A minimum of 0 switches
  // the check off, otherwise the last case, an empty reply without a reject text, would fail on 0
  // > 0.
  const Case cases[] = {
      {"/ten", 10, "", false},   // exactly the minimum is not enough
      {"/ten", 9, "", true},
      {"/empty", 0, "x", false},  // with a reject text set, an empty reply is refused
      {"/empty", 0, "", true},
  };
  for (const auto& c : cases) {
    HttpRequest request = Request(c.path);
    request.minTextLength = c.minText;
    request.rejectText = c.reject;
    // A refused reply is followed by a pause even when no attempt is left, so without this the
    // failing cases would slow the test down.
    request.retryDelaySec = 0;
    EXPECT_EQ(client.FetchUrl(request, response, 0), c.ok) << c.path << " " << c.minText;
  }
}

TEST_F(HttpClientTest, MinTextLengthCountsTheInflatedBodyForPictures) {
  const std::string text(100, 'z');
  // A hundred equal letters shrink to well under 60 bytes. With the inflate flag 100 is compared
  // with 60 and passes; without it the compressed size is compared and fails.
  server.Route("/gz", HttpReply(200, "OK", GzipBytes(text), "Content-Encoding: gzip\r\n"));
  HttpRequest request = Request("/gz");
  request.minTextLength = 60;  // the compressed body is shorter than this, the text is not
  request.retryDelaySec = 0;
  EXPECT_TRUE(client.FetchUrl(request, response, FETCH_INFLATE_BEFORE_CHECKS | FETCH_NO_RELOAD));
  EXPECT_FALSE(client.FetchUrl(request, response, 0));
}

TEST_F(HttpClientTest, ZeroAttemptsSendNothing) {
  HttpRequest request = Request("/any");
  // Zero is taken literally and not raised to one attempt: the fetch fails at once, as the request
  // count confirms.
  request.attempts = 0;
  EXPECT_FALSE(client.FetchUrl(request, response, 0));
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, StalledBodyFailsAfterTheReadTimeOut) {
  // Sends 100 of the 1000 announced bytes and then holds the connection open for 20 seconds, so
  // only the client's own time-out can end the fetch early.
  server.Route("/stall", ScriptedReply{{{ReplyHead(200, "OK", "", 1000) + std::string(100, 'a'), 0}}, 0, 20000});
  HttpRequest request = Request("/stall");
  request.readTimeoutMs = 400;
  const auto start = Clock::now();
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
  const double took = SecondsSince(start);
  // The lower bound matters as well: a failure before 0.4 seconds would have some other cause than
  // the time-out.
  EXPECT_GE(took, 0.4);
  EXPECT_LT(took, 2.0);
}

TEST_F(HttpClientTest, SilentServerFailsAfterTheWaitTimeOut) {
  // Connected, but no reply head ever comes: the wait time-out, not the read one, applies.
  server.Route("/silent", ScriptedReply{{{"", 0}}, 20000});
  HttpRequest request = Request("/silent");
  request.waitTimeoutMs = 300;
  // Set far too long on purpose: if this one governed the wait for the reply head, the two second
  // limit below would be missed.
  request.readTimeoutMs = 60000;
  const auto start = Clock::now();
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
  EXPECT_LT(SecondsSince(start), 2.0);
}

// A loopback server that answers the first connection at once in plain HTTP, without reading a
// byte, as a web server on the wrong port does to a TLS handshake.
class PlainTextServer {
 public:
  PlainTextServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the system to pick a free one; getsockname then reads which it was, so
    // it has to come after bind.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Listening begins before the thread starts, so a client that connects right after
    // construction waits in the queue until accept is reached.
    listen(fd_, 1);
    thread_ = std::thread([this] {
      // One connection is served and then the thread ends, so each test or case needs an instance
      // of its own.
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      static constexpr char kReply[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
      // The client may have gone already; without MSG_NOSIGNAL, writing to it could raise SIGPIPE
      // and end the whole test process. The - 1 leaves out the string's closing zero.
      [[maybe_unused]] const ssize_t sent = send(client, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
      close(client);
    });
  }
  // The order matters: shutdown wakes the thread, join waits for it, and only then is the
  // descriptor closed. Closed earlier, its number could be given to another socket while the
  // thread still used it.
  ~PlainTextServer() {
    shutdown(fd_, SHUT_RDWR);  // ends a wait in accept when nobody came
    thread_.join();
    close(fd_);
  }
  std::string HttpsUrl(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

using test::ClosedPortUrl;

TEST_F(HttpClientTest, ClosedPortFailsFast) {
  HttpRequest request(U16(ClosedPortUrl("/")), u"", 20000);
  const auto start = Clock::now();
  EXPECT_FALSE(client.SendRequestOnce(response, request, 0));
  // Far below the 20000 given to the request, so the failure comes from the refusal and not from
  // waiting.
  EXPECT_LT(SecondsSince(start), 1.0);
}

TEST_F(HttpClientTest, BadAddressesFailWithoutTraffic) {
  // In turn: nothing at all, no scheme, a scheme the client does not take, and a scheme without a
  // host.
  for (const char16_t* url : {u"", u"item.jd.com/100.html", u"ftp://127.0.0.1/x", u"http://"}) {
    HttpRequest request(url, u"", 1000);
    EXPECT_FALSE(client.SendRequestOnce(response, request, 0)) << std::string(url, url + std::char_traits<char16_t>::length(url));
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpClientTest, RedirectIsFollowedAndTheFinalHeadersKept) {
  server.Route("/old", Redirect(302, "/new"));
  server.Route("/new", HttpReply(200, "OK", "moved here", "X-Final: yes\r\n"));
  ASSERT_TRUE(client.SendRequestOnce(response, Request("/old"), 0));
  EXPECT_EQ(response.body, "moved here");
  EXPECT_EQ(response.rawHeaders.rfind(u"HTTP/1.1 200 OK", 0), 0u);
  EXPECT_NE(response.rawHeaders.find(u"X-Final: yes"), std::u16string::npos);
  // Each hop has its own header block, and only the last may remain, or a caller would find the
  // redirect's status line first.
  EXPECT_EQ(response.rawHeaders.find(u"302"), std::u16string::npos);
}

TEST_F(HttpClientTest, ARedirectCanBeTheReply) {
  server.Route("/short", Redirect(302, "http://item.jd.com/100.html"));
  HttpRequest request = Request("/short");
  // The 302 then counts as a successful fetch. The address it points to is never visited, so the
  // test stays on the loopback server.
  request.followRedirects = false;
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.statusCode, 302);
  EXPECT_NE(response.rawHeaders.find(u"Location: http://item.jd.com/100.html"), std::u16string::npos);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(HttpClientTest, ACallersOwnLanguageLineIsTheOnlyOne) {
  server.Route("/en", HttpReply(200, "OK", "x"));
  HttpRequest request = Request("/en");
  // Header names ignore case, so this line must displace the client's own Accept-Language although
  // it is written differently. It also lacks a line ending, which must be added before the request
  // goes out.
  request.extraHeaders = u"accept-language: en";
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  const std::string head = server.Requests().at(0).rawHead;
  EXPECT_NE(head.find("accept-language: en\r\n"), std::string::npos);
  EXPECT_EQ(head.find("zh-CN"), std::string::npos);
}

TEST_F(HttpClientTest, WhatTheRequestCarries) {
  server.Route("/post", HttpReply(200, "OK", "done"));
  server.Route("/pic", HttpReply(200, "OK", "img"));
  HttpRequest request = Request("/post");
  request.verb = u"POST";
  request.extraHeaders = u"Accept-Encoding: gzip, deflate\r\nReferer: http://item.jd.com/\r\n";
  request.body = std::string(2500, 'b');
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  ASSERT_TRUE(client.SendRequestOnce(response, Request("/pic"), FETCH_INFLATE_BEFORE_CHECKS | FETCH_NO_RELOAD));

  const auto requests = server.Requests();
  // An assertion that stops the test, because the lines below index both entries.
  ASSERT_EQ(requests.size(), 2u);
  const auto& post = requests[0];
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.body, std::string(2500, 'b'));
  EXPECT_EQ(post.Header("Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(post.Header("Referer"), "http://item.jd.com/");
  // The one browser identity, the same the login browser shows (and not the Windows XP one of old).
  EXPECT_EQ(post.Header("User-Agent"), kBrowserUserAgent);
  // Checked against a literal as well: comparing with the constant alone would pass whatever the
  // constant held.
  EXPECT_NE(post.Header("User-Agent").find("X11; Linux x86_64"), std::string::npos);
  EXPECT_EQ(post.Header("Accept-Language"), "zh-CN,zh;q=0.9");
  EXPECT_EQ(requests[1].Header("Accept-Language"), "zh-CN,zh;q=0.9");
  EXPECT_EQ(post.Header("Cache-Control"), "no-cache");  // pages are always fetched fresh
  // Header gives an empty string for a line that was not sent. libcurl can add "Expect:
  // 100-continue" to larger posts by itself, which would make the client wait for an interim
  // reply.
  EXPECT_EQ(post.Header("Expect"), "");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].Header("Cache-Control"), "");   // pictures may come from a cache
  EXPECT_NE(requests[0].connectionId, requests[1].connectionId);  // the server closed the first after its reply
}

TEST_F(HttpClientTest, SystemProxyFromTheEnvironment) {
  // A client sends a proxy the full address in its request line, so the route is the whole URL and
  // not just the path.
  server.Route("http://item.jd.com/100.html", HttpReply(200, "OK", "through the proxy"));
  setenv("http_proxy", server.Url("").c_str(), 1);
  HttpRequest request(u"http://item.jd.com/100.html", u"", 5000);
  const bool ok = client.SendRequestOnce(response, request, 0);
  // Removed before the assertion, which returns from the test on failure and would leave the proxy
  // set for later tests in this process.
  unsetenv("http_proxy");
  ASSERT_TRUE(ok);
  EXPECT_EQ(response.body, "through the proxy");
  EXPECT_EQ(server.Requests().at(0).target, "http://item.jd.com/100.html");
}

TEST_F(HttpClientTest, AddressWithSpacesAndChineseIsEncoded) {
  // The route is the encoded form: the space becomes %20, and 中 becomes its three UTF-8 bytes E4
  // B8 AD, each percent-encoded.
  server.Route("/a%20b/%E4%B8%AD.jpg", HttpReply(200, "OK", "ok"));
  HttpRequest request(U16(server.Url("/a b/")) + u"中.jpg", u"", 5000);
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.body, "ok");
}

// What a caller needs to tell the user why a fetch failed, or which reply it got: each kind of
// failure made to happen for real over loopback.
TEST_F(HttpClientTest, TheResponseTellsTheStatusTheLastAddressAndWhyAnAttemptFailed) {
  server.Route("/page", HttpReply(200, "OK", "page"));
  server.Route("/missing", HttpReply(404, "Not Found", "gone"));
  server.Route("/old", Redirect(302, "/page"));
  // Used both as a direct address and as a redirect target, to compare a refusal before any reply
  // with one after a 302.
  const std::string closed = ClosedPortUrl("/x");
  server.Route("/away", Redirect(302, closed));
  ScriptedReply loop = Redirect(302, "/loop");
  loop.keepAlive = true;  // every redirect on the one connection: no reset ends the chase first
  server.Route("/loop", loop);
  ScriptedReply reset;
  reset.resetOnClose = true;
  server.Route("/reset", reset);
  // The connection closes with no byte of a reply.
  server.Route("/nothing", ScriptedReply{});
  // A length announced, then the connection closed halfway.
  server.Route("/cut", ScriptedReply{{{ReplyHead(200, "OK", "", 100) + std::string(40, 'a')}}});
  server.Route("/silent", ScriptedReply{{{"", 0}}, 20000});
  server.Route("/5000", HttpReply(200, "OK", std::string(5000, 'a')));
  server.Route("/chunked", ScriptedReply{{{ReplyHead(200, "OK", "Transfer-Encoding: chunked\r\n", std::nullopt) +
                                           ChunkedBytes({std::string(3000, 'x'), std::string(3000, 'y')})}}});
  // A proxy that cannot reach the shop answers the tunnel request with 502.
  server.Route("item.jd.com:443", HttpReply(502, "Bad Gateway", ""));
  const PlainTextServer plain;
  const std::string tls = plain.HttpsUrl("/page");
  const std::string viaProxy = "https://item.jd.com/100.html";

  struct Case {
    const char* label;
    std::string url;
    bool ok;
    FetchFailure failure;
    long status;
    std::string finalUrl;
    // The maximum comes first here. The table relies on that order: a single trailing 4 is a
    // maximum, while "0, 5" is a minimum of 5.
    uint32_t maxKB = 0, minKB = 0;
    std::string proxy = "";
    long proxyStatus = 0;
  };
  // Status 0 means that the server asked for sent no reply head. The reply cut short still has
  // 200, as its head arrived before the connection closed, and the proxy's 502 goes to proxyStatus
  // because it is not the server's answer.
  const std::vector<Case> cases = {
      {"a page", server.Url("/page"), true, FetchFailure::None, 200, server.Url("/page")},
      // An error page is a reply like any other: the caller judges its status.
      {"an error page", server.Url("/missing"), true, FetchFailure::None, 404, server.Url("/missing")},
      {"a redirect", server.Url("/old"), true, FetchFailure::None, 200, server.Url("/page")},
      // The status is the last reply's, the address the last one asked for.
      {"a redirect to nowhere", server.Url("/away"), false, FetchFailure::Refused, 302, closed},
      {"endless redirects", server.Url("/loop"), false, FetchFailure::Redirects, 302, server.Url("/loop")},
      {"a closed port", closed, false, FetchFailure::Refused, 0, closed},
      {"an unusable address", "ftp://127.0.0.1/x", false, FetchFailure::BadAddress, 0, "ftp://127.0.0.1/x"},
      {"a reset", server.Url("/reset"), false, FetchFailure::Reset, 0, server.Url("/reset")},
      {"an empty reply", server.Url("/nothing"), false, FetchFailure::Reset, 0, server.Url("/nothing")},
      {"a reply cut short", server.Url("/cut"), false, FetchFailure::Reset, 200, server.Url("/cut")},
      {"a silent server", server.Url("/silent"), false, FetchFailure::TimedOut, 0, server.Url("/silent")},
      {"announced too long", server.Url("/5000"), false, FetchFailure::TooLarge, 200, server.Url("/5000"), 4},
      {"announced too short", server.Url("/5000"), false, FetchFailure::TooSmall, 200, server.Url("/5000"), 0, 5},
      {"read too long", server.Url("/chunked"), false, FetchFailure::TooLarge, 200, server.Url("/chunked"), 5},
      // TLS spoken to a server that answers in plain HTTP.
      {"no TLS on the other side", tls, false, FetchFailure::Tls, 0, tls},
      {"a proxy refusing the tunnel", viaProxy, false, FetchFailure::ProxyRefused, 0, viaProxy, 0, 0, server.Url(""),
       502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set for the one proxy case only and removed right after the fetch, so the cases before and
    // after it connect directly.
    if (!c.proxy.empty()) setenv("https_proxy", c.proxy.c_str(), 1);
    HttpRequest request(U16(c.url), u"", 5000);
    // Keeps the silent case short, as its server would otherwise hold the connection for 20
    // seconds.
    request.waitTimeoutMs = 300;
    request.maxSizeKB = c.maxKB;
    request.minSizeKB = c.minKB;
    const bool ok = client.SendRequestOnce(response, request, 0);
    unsetenv("https_proxy");
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(response.failure, c.failure);
    EXPECT_EQ(response.statusCode, c.status);
    EXPECT_EQ(response.proxyStatus, c.proxyStatus);
    EXPECT_EQ(response.finalUrl, U16(c.finalUrl));
    // libcurl's own words come with every transfer failure, and only then.
    const bool transferFailed = c.failure == FetchFailure::Refused || c.failure == FetchFailure::Reset ||
                                c.failure == FetchFailure::TimedOut || c.failure == FetchFailure::Tls ||
                                c.failure == FetchFailure::ProxyRefused || c.failure == FetchFailure::Redirects;
    EXPECT_EQ(!response.failureDetail.empty(), transferFailed)
        << std::string(response.failureDetail.begin(), response.failureDetail.end());
  }
}

TEST_F(HttpClientTest, FetchUrlKeepsWhyItsLastAttemptFailed) {
  server.Route("/page", HttpReply(200, "OK", "please log in"));
  HttpRequest request = Request("/page");
  // The reply arrives in full with status 200; only the text check turns it down, and that reason
  // has to survive into the response.
  request.rejectText = "log in";
  request.retryDelaySec = 0;
  EXPECT_FALSE(client.FetchUrl(request, response, 0));
  EXPECT_EQ(response.failure, FetchFailure::Rejected);

  const fs::path missing = TempDir() / "no" / "such" / "folder" / "a.jpg";
  // The reply would be accepted this time, as no reject text is set, so the missing folder is the
  // only thing left to fail.
  HttpRequest save = Request("/page", U16(missing.string()));
  save.retryDelaySec = 0;
  EXPECT_FALSE(client.FetchUrl(save, response, 0));
  EXPECT_EQ(response.failure, FetchFailure::NotSaved);

  // A later good attempt clears what an earlier one left.
  EXPECT_TRUE(client.FetchUrl(Request("/page"), response, 0));
  EXPECT_EQ(response.failure, FetchFailure::None);
  EXPECT_EQ(response.failureDetail, u"");
}

}  // namespace
}  // namespace velkado
