// The loopback server checked with a plain socket client, so that its own faults cannot hide
// behind (or be blamed on) the HTTP client under test elsewhere.
#include "gzip_bytes.h"
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velkado::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// How a read ended: the bytes, and whether the peer closed cleanly or with an error.
struct ReadEnd {
  std::string bytes;
  bool eof = false;
  int error = 0;
};

class Client {
 public:
  explicit Client(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A broken server fails the test after this long instead of hanging it.
    const timeval limit{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // One recv(): what is there now, "" at the end.
  std::string ReadSome() {
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }
  }

  std::string ReadExactly(std::size_t count) {
    std::string out;
    char buffer[64 * 1024];
    while (out.size() < count) {
      const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - out.size()), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

  ReadEnd ReadUntilClose() {
    ReadEnd end;
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        end.bytes.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        end.eof = true;
        return end;
      } else if (errno != EINTR) {
        end.error = errno;
        return end;
      }
    }
  }

  // A reply framed by Content-Length, leaving the connection usable for the next one.
  std::string ReadReply() {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      const std::string more = ReadExactly(1);
      if (more.empty()) return head;
      head += more;
    }
    const auto at = head.find("Content-Length: ");
    if (at == std::string::npos) return head;
    return head + ReadExactly(std::stoul(head.substr(at + 16)));
  }

  // Makes close() send a reset, as a client killed mid-transfer does.
  void AbortOnClose() {
    const linger abortive{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string Get(std::string_view target, std::string_view extraHeaderLines = "") {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(extraHeaderLines) + "\r\n";
}

std::string Fetch(const LoopbackServer& server, std::string_view target) {
  Client client(server.Port());
  EXPECT_TRUE(client.connected());
  EXPECT_TRUE(client.Send(Get(target)));
  const ReadEnd end = client.ReadUntilClose();
  EXPECT_TRUE(end.eof) << "errno " << end.error << " after: " << end.bytes;
  return end.bytes;
}

std::string StatusOf(const std::string& reply) { return reply.substr(9, 3); }

std::string BodyOf(const std::string& reply) {
  const auto at = reply.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : reply.substr(at + 4);
}

std::string BinaryBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  const auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(LoopbackServer, RepliesArriveByteForByteThenTheConnectionCloses) {
  const std::string gzipped = GzipBytes(std::string(5000, 'z'));
  const std::string large = BinaryBytes(150 * 1024, 7);
  ScriptedReply manyPieces;
  for (const char* piece : {"HTTP/1.1 200 OK\r\n", "Content-Length: 3\r\n", "\r\n", "a", "b", "c"}) {
    manyPieces.pieces.push_back({piece, 0});
  }
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Content-Length larger than the body",
       {{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", 0}}},
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
      {"no Content-Length, body ends at close", HttpReply(200, "OK", "until close", "", false),
       "HTTP/1.1 200 OK\r\n\r\nuntil close"},
      {"extra header lines after the length",
       HttpReply(200, "OK", "\xC4\xE3\xBA\xC3", "Content-Type: text/html; charset=GBK\r\n"),
       "HTTP/1.1 200 OK\r\nContent-Length: 4\r\nContent-Type: text/html; charset=GBK\r\n\r\n\xC4\xE3\xBA\xC3"},
      {"redirect", Redirect(302, "http://item.jd.com/1.html"),
       "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nLocation: http://item.jd.com/1.html\r\n\r\n"},
      {"chunked body, empty chunks skipped",
       {{{ReplyHead(200, "OK", "Transfer-Encoding: chunked\r\n", std::nullopt) +
              ChunkedBytes({"hello", "", std::string(26, 'x')}),
          0}}},
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n1a\r\n" + std::string(26, 'x') +
           "\r\n0\r\n\r\n"},
      {"gzip body with every byte value",
       HttpReply(200, "OK", gzipped, "Content-Encoding: gzip\r\n"),
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(gzipped.size()) +
           "\r\nContent-Encoding: gzip\r\n\r\n" + gzipped},
      {"150 KB binary body", HttpReply(200, "OK", large),
       "HTTP/1.1 200 OK\r\nContent-Length: 153600\r\n\r\n" + large},
      {"not HTTP at all", {{{std::string("\0garbage\n", 9), 0}}}, std::string("\0garbage\n", 9)},
      {"head split over many pieces", manyPieces, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc"},
  };
  LoopbackServer server;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string target = "/case" + std::to_string(i);
    server.Route(target, cases[i].reply);
    EXPECT_EQ(Fetch(server, target), cases[i].expected);
  }
}

TEST(LoopbackServer, DelaysAndPausesSeparateThePieces) {
  LoopbackServer server;
  ScriptedReply reply;
  reply.delayBeforeMs = 200;
  reply.pieces = {{"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n", 250}, {"abc", 250}, {"def", 0}};
  server.Route("/slow", reply);

  Client client(server.Port());
  const auto sent = Clock::now();
  ASSERT_TRUE(client.Send(Get("/slow")));
  EXPECT_EQ(client.ReadSome(), "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n");
  EXPECT_GE(MsSince(sent), 200);
  const auto headAt = Clock::now();
  EXPECT_EQ(client.ReadSome(), "abc");
  EXPECT_GE(MsSince(headAt), 200);
  const auto firstAt = Clock::now();
  const ReadEnd end = client.ReadUntilClose();
  EXPECT_EQ(end.bytes, "def");
  EXPECT_TRUE(end.eof);
  EXPECT_GE(MsSince(firstAt), 200);
}

TEST(LoopbackServer, RecordsRequestLineHeadersAndBody) {
  LoopbackServer server;
  const std::string head =
      "POST /form?x=1&y=%E4 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Mixed-Case:   spaced value \t\r\n"
      "Cookie: a=1; b=2\r\nContent-Length: 11\r\n\r\n";
  {
    Client client(server.Port());
    // The body comes in two writes, the first with the head, to show it is read by its length.
    ASSERT_TRUE(client.Send(head + "hello"));
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(client.Send(" world"));
    EXPECT_EQ(StatusOf(client.ReadUntilClose().bytes), "404");
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const ReceivedRequest& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/form?x=1&y=%E4");
  EXPECT_EQ(request.version, "HTTP/1.1");
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Host", "127.0.0.1"}, {"X-Mixed-Case", "spaced value"}, {"Cookie", "a=1; b=2"}, {"Content-Length", "11"}};
  EXPECT_EQ(request.headers, headers);
  EXPECT_EQ(request.Header("x-mixed-case"), "spaced value");
  EXPECT_EQ(request.Header("COOKIE"), "a=1; b=2");
  EXPECT_EQ(request.Header("Referer"), "");
  EXPECT_EQ(request.body, "hello world");
  EXPECT_EQ(request.rawHead, head);
  EXPECT_EQ(request.connectionId, 1u);
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(LoopbackServer, AnswersExpectContinueBeforeReadingTheBody) {
  LoopbackServer server;
  server.Route("/upload", HttpReply(201, "Created", "stored"));
  Client client(server.Port());
  ASSERT_TRUE(client.Send("PUT /upload HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n"));
  EXPECT_EQ(client.ReadExactly(25), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(client.Send("data"));
  EXPECT_EQ(BodyOf(client.ReadUntilClose().bytes), "stored");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].body, "data");
}

TEST(LoopbackServer, RejectsRequestsItCannotRead) {
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"request line without a target", "GARBAGE\r\n\r\n", "400"},
      {"header line without a colon", "GET / HTTP/1.1\r\nNoColon\r\n\r\n", "400"},
      {"Content-Length not a number", "POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "400"},
      {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n", "413"},
      {"head over the limit", "GET / HTTP/1.1\r\nX-Long: " + std::string(70 * 1024, 'a') + "\r\n\r\n", "431"},
  };
  LoopbackServer server;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Client client(server.Port());
    client.Send(c.request);
    EXPECT_EQ(StatusOf(client.ReadUntilClose().bytes), c.status);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
  // It keeps serving afterwards.
  EXPECT_EQ(StatusOf(Fetch(server, "/")), "404");
}

TEST(LoopbackServer, RoutesByTheTargetAsSentThenByThePathOfAnAbsoluteTarget) {
  LoopbackServer server;
  server.Route("/a?b", HttpReply(200, "OK", "A"));
  server.Route("http://item.jd.com/100.html", HttpReply(200, "OK", "JD through the proxy"));
  server.Route("/item.jd.com/100.html", HttpReply(200, "OK", "JD in the path"));
  server.Route("/", HttpReply(200, "OK", "root"));
  struct Case {
    const char* target;
    const char* status;
    const char* body;
  };
  const std::vector<Case> cases = {
      {"/a?b", "200", "A"},
      {"http://other.example:81/a?b", "200", "A"},
      {"http://item.jd.com/100.html", "200", "JD through the proxy"},
      {"/item.jd.com/100.html", "200", "JD in the path"},
      {"http://item.jd.com", "200", "root"},
      {"/a", "404", nullptr},  // the query is part of the match
      {"/100.html", "404", nullptr},
      {"http://item.jd.com/100.html?x", "404", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::string reply = Fetch(server, c.target);
    EXPECT_EQ(StatusOf(reply), c.status);
    if (c.body != nullptr) {
      EXPECT_EQ(BodyOf(reply), c.body);
    }
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), cases.size());
  EXPECT_EQ(requests[1].target, "http://other.example:81/a?b");
}

TEST(LoopbackServer, SequenceAnswersInOrderThenRepeatsTheLast) {
  LoopbackServer server;
  server.RouteSequence("/s", {HttpReply(503, "Service Unavailable", "busy"), HttpReply(200, "OK", "one"),
                              HttpReply(200, "OK", "two")});
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    const std::string reply = Fetch(server, "/s");
    seen.push_back(StatusOf(reply) + " " + BodyOf(reply));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"503 busy", "200 one", "200 two", "200 two", "200 two"}));
}

TEST(LoopbackServer, HandlersAnswerFromTheRequest) {
  LoopbackServer server;
  server.RouteHandler("/echo", [](const ReceivedRequest& request) {
    return HttpReply(200, "OK", "cookie=" + request.Header("cookie"), "Set-Cookie: seen=1\r\n");
  });
  server.RouteHandler("/throws", [](const ReceivedRequest&) -> ScriptedReply {
    throw std::runtime_error("handler failed");
  });
  server.SetFallback([](const ReceivedRequest& request) { return HttpReply(410, "Gone", request.target); });

  Client client(server.Port());
  ASSERT_TRUE(client.Send(Get("/echo", "Cookie: thor=abc\r\n")));
  const std::string echoed = client.ReadUntilClose().bytes;
  EXPECT_EQ(BodyOf(echoed), "cookie=thor=abc");
  EXPECT_NE(echoed.find("\r\nSet-Cookie: seen=1\r\n"), std::string::npos);

  const std::string failed = Fetch(server, "/throws");
  EXPECT_EQ(StatusOf(failed), "500");
  EXPECT_EQ(BodyOf(failed), "handler failed");

  const std::string fallback = Fetch(server, "/nowhere?q");
  EXPECT_EQ(StatusOf(fallback), "410");
  EXPECT_EQ(BodyOf(fallback), "/nowhere?q");
}

TEST(LoopbackServer, KeepAliveServesSeveralRequestsOnOneConnection) {
  LoopbackServer server;
  ScriptedReply kept = HttpReply(200, "OK", "kept");
  kept.keepAlive = true;
  server.Route("/k", kept);
  server.Route("/last", HttpReply(200, "OK", "last"));

  Client client(server.Port());
  ASSERT_TRUE(client.Send(Get("/k")));
  EXPECT_EQ(BodyOf(client.ReadReply()), "kept");
  ASSERT_TRUE(client.Send(Get("/k")));
  EXPECT_EQ(BodyOf(client.ReadReply()), "kept");
  // Pipelined: both requests in one write.
  ASSERT_TRUE(client.Send(Get("/k") + Get("/last")));
  EXPECT_EQ(BodyOf(client.ReadReply()), "kept");
  const ReadEnd end = client.ReadUntilClose();
  EXPECT_EQ(BodyOf(end.bytes), "last");
  EXPECT_TRUE(end.eof);  // a reply without keepAlive ends the connection

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].connectionId, requests[0].connectionId);
    EXPECT_EQ(requests[i].indexOnConnection, i);
  }
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST(LoopbackServer, KeptConnectionClosesAfterItsIdleTime) {
  LoopbackServer server;
  ScriptedReply kept = HttpReply(200, "OK", "kept");
  kept.keepAlive = true;
  kept.idleCloseMs = 150;
  server.Route("/k", kept);

  Client client(server.Port());
  ASSERT_TRUE(client.Send(Get("/k")));
  EXPECT_EQ(BodyOf(client.ReadReply()), "kept");
  ASSERT_TRUE(client.Send(Get("/k")));  // within the idle time: the same connection serves it
  EXPECT_EQ(BodyOf(client.ReadReply()), "kept");
  const auto idleFrom = Clock::now();
  const ReadEnd end = client.ReadUntilClose();
  EXPECT_TRUE(end.eof);
  EXPECT_EQ(end.bytes, "");
  EXPECT_GE(MsSince(idleFrom), 100);
  EXPECT_LT(MsSince(idleFrom), 5000);
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST(LoopbackServer, StopEndsEveryWaitPromptly) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
  ScriptedReply delayed = HttpReply(200, "OK", "late");
  delayed.delayBeforeMs = 60'000;
  ScriptedReply paused;
  paused.pieces = {{head, 60'000}, {"0123456789", 0}};
  ScriptedReply stalled;
  stalled.pieces = {{head + "01234", 0}};
  stalled.stallAfterMs = 60'000;
  // Far more than the socket buffers hold, so the server blocks in send() on a client that never reads.
  const ScriptedReply huge = HttpReply(200, "OK", std::string(16 * 1024 * 1024, 'h'));
  ScriptedReply keptOpen = HttpReply(200, "OK", "x");
  keptOpen.keepAlive = true;

  struct Case {
    const char* name;
    const ScriptedReply* reply;  // nullptr: the client connects and sends nothing
    bool readFirstBytes;
  };
  const std::vector<Case> cases = {
      {"delay before the reply", &delayed, false},
      {"pause between pieces", &paused, true},
      {"stall after the last piece", &stalled, true},
      {"client never reads a large body", &huge, false},
      {"keep-alive connection left idle", &keptOpen, true},
      {"client connected, no request", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto server = std::make_unique<LoopbackServer>();
    Client client(server->Port());
    if (c.reply != nullptr) {
      server->Route("/", *c.reply);
      ASSERT_TRUE(client.Send(Get("/")));
      if (c.readFirstBytes) {
        EXPECT_FALSE(client.ReadSome().empty());
      }
      ASSERT_TRUE(WaitUntil([&] { return server->RequestCount() == 1; }));
    } else {
      ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 1; }));
    }
    std::this_thread::sleep_for(100ms);  // let the server settle into its wait
    const auto start = Clock::now();
    server.reset();
    EXPECT_LT(MsSince(start), 2000);
    if (c.reply != &huge) {
      const ReadEnd end = client.ReadUntilClose();
      EXPECT_TRUE(end.eof) << "errno " << end.error;
    }
  }
}

TEST(LoopbackServer, SurvivesClientsThatLeaveEarly) {
  LoopbackServer server;
  ScriptedReply slow;
  slow.pieces.push_back({ReplyHead(200, "OK", "", 4 * 65536), 20});
  for (int i = 0; i < 4; ++i) slow.pieces.push_back({std::string(65536, 'b'), 20});
  server.Route("/slow", slow);
  // No pauses and more than the socket buffers hold: the client leaves while the server is in send().
  server.Route("/big", HttpReply(200, "OK", std::string(16 * 1024 * 1024, 'g')));

  for (int i = 0; i < 8; ++i) {
    Client client(server.Port());
    ASSERT_TRUE(client.Send(Get(i < 4 ? "/slow" : "/big")));
    EXPECT_FALSE(client.ReadSome().empty());
    if (i % 2 == 1) client.AbortOnClose();
  }
  // Gone before the reply: the first piece draws a reset, the second goes to a dead socket, which
  // without MSG_NOSIGNAL raises SIGPIPE and ends this process.
  ScriptedReply twoPieces;
  twoPieces.pieces = {{"HTTP/1.1 200 OK\r\n", 0}, {"Content-Length: 0\r\n\r\n", 0}};
  server.Route("/two", twoPieces);
  for (int i = 0; i < 5; ++i) {
    Client client(server.Port());
    ASSERT_TRUE(client.Send(Get("/two")));
  }
  {
    Client halfRequest(server.Port());
    ASSERT_TRUE(halfRequest.Send("GET /slow HTTP/1.1\r\nHost: 127"));
  }
  {
    Client bodyCutShort(server.Port());
    ASSERT_TRUE(bodyCutShort.Send("POST /slow HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly this"));
  }
  EXPECT_TRUE(WaitUntil([&] { return server.ConnectionCount() == 15; }));
  EXPECT_TRUE(server.WaitUntilIdle());
  EXPECT_EQ(server.OpenConnections(), 0);
  EXPECT_EQ(server.RequestCount(), 13u);  // incomplete requests are not recorded
  EXPECT_EQ(StatusOf(Fetch(server, "/after")), "404");
}

TEST(LoopbackServer, ResetOnCloseEndsTheConnectionWithAReset) {
  LoopbackServer server;
  ScriptedReply cut;
  cut.pieces = {{ReplyHead(200, "OK", "", 1000) + "partial", 50}};
  cut.resetOnClose = true;
  server.Route("/cut", cut);
  Client client(server.Port());
  ASSERT_TRUE(client.Send(Get("/cut")));
  const ReadEnd end = client.ReadUntilClose();
  EXPECT_FALSE(end.eof);
  EXPECT_EQ(end.error, ECONNRESET);
}

TEST(LoopbackServer, CountsConnectionsOpenAtTheSameMoment) {
  constexpr int kClients = 16;
  LoopbackServer server;
  // Nobody is answered until every client's request is in, so all are open together.
  std::mutex mutex;
  std::condition_variable arrived;
  int waiting = 0;
  server.RouteHandler("/gate", [&](const ReceivedRequest&) {
    std::unique_lock lock(mutex);
    ++waiting;
    arrived.notify_all();
    arrived.wait_for(lock, 10s, [&] { return waiting == kClients; });
    return HttpReply(200, "OK", "through");
  });

  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      Client client(server.Port());
      client.Send(Get("/gate"));
      if (BodyOf(client.ReadUntilClose().bytes) == "through") ++answered;
    });
  }
  for (auto& thread : clients) thread.join();
  EXPECT_EQ(answered.load(), kClients);
  EXPECT_EQ(server.PeakConnections(), kClients);
  EXPECT_EQ(server.ConnectionCount(), static_cast<std::size_t>(kClients));
  EXPECT_EQ(server.OpenConnections(), 0);  // every client has closed

  server.ResetCounters();
  EXPECT_EQ(server.PeakConnections(), 0);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(server.ConnectionCount(), 0u);
  EXPECT_TRUE(server.Requests().empty());
  // One client after another never overlaps, even while the server still winds the last one down.
  for (int i = 0; i < 20; ++i) Fetch(server, "/other");
  EXPECT_EQ(server.PeakConnections(), 1);
  EXPECT_EQ(server.RequestCount(), 20u);

  Client held(server.Port());
  EXPECT_TRUE(WaitUntil([&] { return server.OpenConnections() == 1; }));
}

TEST(LoopbackServer, ServesManyFilesToConcurrentClients) {
  // The benchmark's shape: 300 files of 150 KB, each fetched on a fresh connection.
  constexpr int kFiles = 300;
  constexpr int kClients = 16;
  LoopbackServer server;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(BinaryBytes(150 * 1024, static_cast<unsigned>(i)));
    server.Route("/p/" + std::to_string(i) + ".jpg", HttpReply(200, "OK", files.back(), "Content-Type: image/jpeg\r\n"));
  }
  std::atomic<int> next{0};
  std::atomic<int> correct{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      for (int i = next++; i < kFiles; i = next++) {
        Client client(server.Port());
        client.Send(Get("/p/" + std::to_string(i) + ".jpg"));
        const ReadEnd end = client.ReadUntilClose();
        if (end.eof && BodyOf(end.bytes) == files[static_cast<std::size_t>(i)]) ++correct;
      }
    });
  }
  for (auto& thread : clients) thread.join();
  EXPECT_EQ(correct.load(), kFiles);
  EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kFiles));
  EXPECT_LE(server.PeakConnections(), kClients);
}

TEST(GzipBytes, RoundTripsThroughInflate) {
  struct Case {
    const char* name;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"one byte", "a"},
      {"every byte value", BinaryBytes(300 * 1024, 3)},
      {"repetitive text", std::string(200 * 1024, 'x') + "\xBE\xA9\xB6\xAB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gz = GzipBytes(c.data);
    ASSERT_GE(gz.size(), 18u);  // gzip header and trailer
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8B);

    z_stream stream{};
    ASSERT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);  // gzip wrapper only
    std::string out(c.data.size() + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    stream.avail_in = static_cast<uInt>(gz.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u);  // nothing after the trailer
    out.resize(stream.total_out);
    inflateEnd(&stream);
    EXPECT_EQ(out, c.data);
  }
  EXPECT_LT(GzipBytes(std::string(200 * 1024, 'x')).size(), 2048u);
}

}  // namespace
}  // namespace velkado::test
