// Connections kept between attempts: which ones are offered again, and which never are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/connection_pool.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"

namespace velkado {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Widens byte by byte, so it is right for ASCII only: UTF-8 bytes would become separate wrong
// characters. Addresses and file paths pass through it here, so the temporary directory needs an
// ASCII name too.
std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Takes its own copy and marks it, so the tests can wrap a reply inline. Without the mark the
// server closes the connection after its reply and there is nothing to reuse.
ScriptedReply Kept(ScriptedReply reply) {
  reply.keepAlive = true;
  return reply;
}

// The picture bytes of number i, different for every picture so a mixed-up reply shows.
std::string Picture(int i) {
  // The letter repeats after 26 pictures, but the number in front still tells them apart.
  // Picture(7) is 12 bytes of heading and 3000 times 'h', 3012 in all, which stays under the 4 KB
  // limit of the last test.
  return "\xFF\xD8 picture " + std::to_string(i) + std::string(3000, static_cast<char>('a' + i % 26));
}

class ConnectionReuseTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // The connection that served the newest request for `target`.
  std::size_t ConnectionOf(const std::string& target) {
    // Stays 0 when no request had this target, so callers ask only about targets they have just
    // fetched.
    std::size_t id = 0;
    for (const auto& r : server.Requests()) {
      // There is no break: a later match overwrites an earlier one. "/next" is fetched once per
      // case from the same server, and stopping at the first match would give an earlier case's
      // connection.
      if (r.target == target) id = r.connectionId;
    }
    return id;
  }

  // The process id keeps test processes that run side by side out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("velkado_reuse_" + std::to_string(getpid()));
  // GoogleTest builds a new fixture for each test, so the request and connection counts start
  // afresh every time.
  LoopbackServer server;
  CookieStore cookies{""};
};

TEST_F(ConnectionReuseTest, PicturesOnThreeThreadsShareAtMostThreeConnections) {
  constexpr int kPictures = 20;
  for (int i = 0; i < kPictures; ++i)
    server.Route("/n0/p" + std::to_string(i) + ".jpg",
                 Kept(HttpReply(200, "OK", Picture(i), "Content-Type: image/jpeg\r\n")));
  HttpClient client(cookies);
  // The threads share `next` as their work list. The atomic increment hands each number to one
  // thread, and each thread stops at its first number of 20 or more, so the counter ends at 23.
  std::atomic<int> next{0}, saved{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&] {
      for (int i = next++; i < kPictures; i = next++) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        HttpRequest request(U16(server.Url("/n0/" + name)), U16((dir / name).string()), 5000);
        HttpResponse response;
        if (client.FetchUrl(request, response, FETCH_INFLATE_BEFORE_CHECKS | FETCH_NO_RELOAD)) ++saved;
      }
    });
  }
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(saved.load(), kPictures);
  for (int i = 0; i < kPictures; ++i) EXPECT_EQ(ReadFile(dir / ("p" + std::to_string(i) + ".jpg")), Picture(i)) << i;
  // Exactly one request per picture: a picture fetched twice would still leave correct files, and
  // only this count would show it.
  EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(kPictures));
  // Each thread has one transfer under way at a time, so three connections are enough. Fewer is
  // fine too, as one thread may draw most of the numbers.
  EXPECT_LE(server.ConnectionCount(), 3u);
}

// A transfer that did not end cleanly leaves bytes (or silence) on its connection: the next request
// must not go out on it. A clean one's connection is offered again.
TEST_F(ConnectionReuseTest, OnlyACleanlyEndedConnectionIsOfferedAgain) {
  server.Route("/next", Kept(HttpReply(200, "OK", "next")));
  ScriptedReply stalled;
  // Announces 10000 bytes but sends 2000, then stays silent for 3000 ms. That is ten times the 300
  // ms read time-out of its case, so the client gives up first.
  stalled.pieces = {{ReplyHead(200, "OK", "", 10000) + std::string(2000, 's')}};
  stalled.stallAfterMs = 3000;
  stalled.keepAlive = true;

  struct Case {
    const char* name;
    ScriptedReply reply;
    uint32_t minKB, maxKB, readTimeoutMs;
    std::string endMarker;
    // `accepted` is the result of the first fetch, `newConnection` whether "/next" must then go
    // out on another connection. The two are independent: the end marker case is accepted, yet its
    // connection is not used again.
    bool accepted, newConnection;
  };
  // A limit of 0 sets no bound. With 1 KB as 1024 bytes, the chunked reply of 6000 bytes passes
  // 4096 only in its second chunk, so it is cut while being read; 5000 announced bytes are below
  // the minimum of 5120. In the last case reading ends at "END" with 200000 bytes still to come,
  // which would otherwise run into the next reply.
  const std::vector<Case> cases = {
      {"complete reply", Kept(HttpReply(200, "OK", std::string(5000, 'c'))), 0, 0, 5000, "", true, false},
      {"cut by the size limit while reading",
       Kept(ScriptedReply{{{ReplyHead(200, "OK", "Transfer-Encoding: chunked\r\n", std::nullopt) +
                            ChunkedBytes({std::string(3000, 'x'), std::string(3000, 'y')})}}}),
       0, 4, 5000, "", false, true},
      {"refused by its announced length", Kept(HttpReply(200, "OK", std::string(5000, 'l'))), 5, 0, 5000, "", false,
       true},
      {"stalled and timed out", stalled, 0, 0, 300, "", false, true},
      {"read up to the end marker", Kept(HttpReply(200, "OK", "headEND" + std::string(200000, 't'))), 0, 0, 5000, "END",
       true, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // A target of its own for each case lets ConnectionOf find this case's request among those of
    // earlier cases.
    const std::string target = "/case" + std::to_string(i);
    server.Route(target, c.reply);
    HttpClient client(cookies);
    HttpRequest first(U16(server.Url(target)), u"", 5000);
    first.minSizeKB = c.minKB;
    first.maxSizeKB = c.maxKB;
    first.readTimeoutMs = c.readTimeoutMs;
    first.endMarker = c.endMarker;
    HttpResponse response;
    EXPECT_EQ(client.SendRequestOnce(response, first, 0), c.accepted);

    HttpRequest next(U16(server.Url("/next")), u"", 5000);
    ASSERT_TRUE(client.SendRequestOnce(response, next, 0));
    // Bytes left over from the first reply would show up here, even if the connection numbers
    // looked right.
    EXPECT_EQ(response.body, "next");
    EXPECT_EQ(ConnectionOf("/next") != ConnectionOf(target), c.newConnection);
  }
}

TEST_F(ConnectionReuseTest, ServerThatClosedAnIdleConnectionGetsANewOne) {
  ScriptedReply shortLived = Kept(HttpReply(200, "OK", "short"));
  // Closed after 50 ms of idling, while the test sleeps for 300 ms, so the second request finds
  // the kept connection dead.
  shortLived.idleCloseMs = 50;
  server.Route("/short", shortLived);
  HttpClient client(cookies);
  HttpResponse response;
  HttpRequest request(U16(server.Url("/short")), u"", 5000);
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server has closed it meanwhile
  ASSERT_TRUE(client.SendRequestOnce(response, request, 0));
  EXPECT_EQ(response.body, "short");
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.ConnectionCount(), 2u);
}

// The lanes sit in optionals so the test can choose when each goes back: a first, then b, which
// makes a's the one idle longest when a third host asks.
TEST(ConnectionPool, ALaneWithNoConnectionToTheHostIsTheOneIdleLongest) {
  ConnectionPool pool;
  std::optional<ConnectionPool::Lane> a, b;
  a.emplace(pool.Borrow("http://a.example/1.jpg"));
  b.emplace(pool.Borrow("http://b.example/1.jpg"));
  a->Visited("http://a.example/1.jpg");
  b->Visited("http://b.example/1.jpg");
  // Noted while the lane is still borrowed, and used afterwards only to compare addresses.
  void* const laneOfA = a->Multi();
  ASSERT_NE(laneOfA, nullptr);
  ASSERT_NE(laneOfA, b->Multi());
  a.reset();
  b.reset();
  const ConnectionPool::Lane c = pool.Borrow("http://c.example/1.jpg");
  EXPECT_EQ(c.Multi(), laneOfA);
  EXPECT_EQ(pool.LaneCount(), 2);
}

// Many threads, two hosts, good and cut replies mixed: every good picture arrives whole, and a host
// sees no more connections than attempts that ran at once plus the ones cut off.
TEST_F(ConnectionReuseTest, ManyThreadsTwoHostsAndCutRepliesMixed) {
  LoopbackServer other;
  LoopbackServer* const hosts[] = {&server, &other};
  for (LoopbackServer* host : hosts) {
    host->Route("/good", Kept(HttpReply(200, "OK", Picture(7))));
    host->Route("/big", Kept(HttpReply(200, "OK", std::string(8000, 'b'), "", false)));
  }
  HttpClient client(cookies);
  constexpr int kThreads = 15, kRounds = 12;
  std::atomic<int> goodOk{0}, cutRefused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        LoopbackServer& host = *hosts[(t + round) % 2];
        // t * 12 + round numbers the attempts 0 to 179 without repeats, and every fifth one asks
        // for the 8000 byte reply that breaks the 4096 byte limit.
        const bool cut = (t * kRounds + round) % 5 == 0;
        HttpRequest request(U16(host.Url(cut ? "/big" : "/good")), u"", 5000);
        request.maxSizeKB = 4;
        HttpResponse response;
        const bool ok = client.SendRequestOnce(response, request, FETCH_INFLATE_BEFORE_CHECKS | FETCH_NO_RELOAD);
        // Counts only refusals for size, so an attempt that failed for another reason is missing
        // from the total.
        if (cut && !ok && response.failure == FetchFailure::TooLarge) ++cutRefused;
        if (!cut && ok && response.body == Picture(7)) ++goodOk;
      }
    });
  }
  for (auto& thread : threads) thread.join();

  // Rounds up, because attempt 0 is a cut one: (180 + 4) / 5 = 36, the multiples of 5 from 0 to
  // 175. That leaves 144 good pictures.
  constexpr int kCut = (kThreads * kRounds + 4) / 5;
  EXPECT_EQ(cutRefused.load(), kCut);
  EXPECT_EQ(goodOk.load(), kThreads * kRounds - kCut);
  EXPECT_LE(client.ConnectionLanes(), kThreads);
  // At most 15 + 36 = 51 for each host. The bound is generous, since the cut replies are spread
  // over both hosts.
  for (LoopbackServer* host : hosts) EXPECT_LE(host->ConnectionCount(), static_cast<std::size_t>(kThreads + kCut));
}

}  // namespace
}  // namespace velkado
