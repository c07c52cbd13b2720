// The run's cookie store: what one reply sets, the next request sends, from any thread; and it persists.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"

namespace velkado {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class CookieStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("velkado_cookies_" + std::to_string(getpid()));
    fs::create_directories(dir);
    server.Route("/login", HttpReply(200, "OK", "hi", "Set-Cookie: sid=abc123; Path=/; Max-Age=3600\r\n"));
    server.Route("/page", HttpReply(200, "OK", "page"));
  }
  void TearDown() override { fs::remove_all(dir); }

  bool Fetch(const HttpClient& client, const std::string& path) {
    HttpResponse response;
    return client.SendRequestOnce(response, HttpRequest(U16(server.Url(path)), u"", 5000), 0);
  }

  fs::path dir;
  LoopbackServer server;
};

TEST_F(CookieStoreTest, SetByOneReplySentByTheNextFromAnotherThread) {
  CookieStore cookies((dir / "cookies.txt").string());
  HttpClient client(cookies);
  ASSERT_TRUE(Fetch(client, "/login"));
  bool ok = false;
  std::thread other([&] { ok = Fetch(client, "/page"); });
  other.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(server.Requests().at(0).Header("Cookie"), "");
  EXPECT_EQ(server.Requests().at(1).Header("Cookie"), "sid=abc123");
}

TEST_F(CookieStoreTest, PersistsPrivatelyAndLoadsInTheNextRun) {
  const fs::path file = dir / "cookies.txt";
  {
    CookieStore cookies(file.string());
    HttpClient client(cookies);
    ASSERT_TRUE(Fetch(client, "/login"));
  }
  ASSERT_TRUE(fs::exists(file));
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // login cookies are the user's secrets

  CookieStore next(file.string());
  HttpClient client(next);
  ASSERT_TRUE(Fetch(client, "/page"));
  EXPECT_EQ(server.Requests().back().Header("Cookie"), "sid=abc123");
}

// A server that sets the same cookie on every reply must not cost a write of the file each time;
// a new value, or a file that no longer holds the cookies, is written at once.
TEST_F(CookieStoreTest, FileIsWrittenOnlyWhenItWouldChange) {
  const fs::path file = dir / "cookies.txt";
  server.Route("/lb7", HttpReply(200, "OK", "p", "Set-Cookie: lb=node7; Path=/; Max-Age=3600\r\n"));
  // A fixed end, so that the file written again below holds the same line whatever second it is.
  server.Route("/lb8", HttpReply(200, "OK", "p", "Set-Cookie: lb=node8; Path=/; Expires=Wed, 01 Jan 2031 00:00:00 GMT\r\n"));
  // Every write makes a new file: one dated in the past shows that none was made since.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(24);
  auto untouched = [&] { return fs::last_write_time(file) == past; };
  CookieStore cookies(file.string());
  HttpClient client(cookies);

  ASSERT_TRUE(Fetch(client, "/lb7"));
  const std::string written = ReadFile(file);
  EXPECT_NE(written.find("\tlb\tnode7"), std::string::npos);
  fs::last_write_time(file, past);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Fetch(client, "/lb7"));
  EXPECT_TRUE(untouched());
  EXPECT_EQ(ReadFile(file), written);

  ASSERT_TRUE(Fetch(client, "/lb8"));
  EXPECT_FALSE(untouched());
  EXPECT_NE(ReadFile(file).find("\tlb\tnode8"), std::string::npos);
  EXPECT_EQ(ReadFile(file).find("node7"), std::string::npos);

  const std::string latest = ReadFile(file);
  fs::remove(file);
  ASSERT_TRUE(Fetch(client, "/lb8"));
  EXPECT_EQ(ReadFile(file), latest);
  fs::resize_file(file, 10);  // cut short by someone else
  ASSERT_TRUE(Fetch(client, "/lb8"));
  EXPECT_EQ(ReadFile(file), latest);
}

TEST_F(CookieStoreTest, SavedFileLoadsTheSameCookies) {
  // libcurl takes the first line's domain "." as none and lists the cookie without one; written
  // so, it read back as a cookie of the host "FALSE". The second it lists as ".1", host only, and
  // reads that back as "1".
  const fs::path file = dir / "cookies.txt";
  std::ofstream(file) << "#HttpOnly_.\tTRUE\t/\tFALSE\t0\ta\tb\n"
                         "..1\tFALSE\t/\tFALSE\t0\ta\t\n"
                         ".jd.com\tTRUE\t/\tFALSE\t0\tpin\tjd_user\n";
  std::string lines;
  {
    CookieStore first(file.string());
    lines = first.Lines();
    first.Save();
  }
  EXPECT_EQ(lines, ".jd.com\tTRUE\t/\tFALSE\t0\tpin\tjd_user\n");
  EXPECT_EQ(CookieStore(file.string()).Lines(), lines);
}

TEST_F(CookieStoreTest, ACookieLibcurlHoldsTwiceIsListedOnceWithItsNewerValue) {
  // Loaded from these lines libcurl holds "c" twice; a saved file used to list both and load as one.
  const struct {
    const char* file;
    const char* lines;
  } cases[] = {
      {"Set-Cookie: c=1; domain=.jd.com; path=/\n"
       "Set-Cookie: c=2; domain=.jd.com\n",
       ".jd.com\tTRUE\t/\tFALSE\t0\tc\t2\n"},
      // The same cookie again, its domain in other letters.
      {"Set-Cookie: c=1; domain=.jd.com; path=/\n"
       "Set-Cookie: c=2; domain=.JD.com\n",
       ".JD.com\tTRUE\t/\tFALSE\t0\tc\t2\n"},
      // Z is folded like every other letter.
      {"Set-Cookie: c=1; domain=.zol.com; path=/\n"
       "Set-Cookie: c=2; domain=.ZOL.com\n",
       ".ZOL.com\tTRUE\t/\tFALSE\t0\tc\t2\n"},
  };
  const fs::path file = dir / "cookies.txt";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(file, std::ios::trunc) << c.file;
    std::string lines;
    {
      CookieStore first(file.string());
      lines = first.Lines();
      first.Save();
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(CookieStore(file.string()).Lines(), lines);
  }
}

TEST_F(CookieStoreTest, CookieFromOutsideIsSent) {
  CookieStore cookies((dir / "cookies.txt").string());
  // As the login browser hands them over: Netscape lines.
  ASSERT_TRUE(cookies.AddCookie("127.0.0.1\tFALSE\t/\tFALSE\t0\tpin\tjd_user"));
  EXPECT_FALSE(cookies.AddCookie("a=b\r\nX-Injected: 1"));
  HttpClient client(cookies);
  ASSERT_TRUE(Fetch(client, "/page"));
  EXPECT_EQ(server.Requests().at(0).Header("Cookie"), "pin=jd_user");
  EXPECT_NE(cookies.Lines().find("jd_user"), std::string::npos);
}

TEST_F(CookieStoreTest, RemovedCookieIsNeitherSentNorKeptAndSessionCookiesEndWithTheRun) {
  const fs::path file = dir / "cookies.txt";
  CookieStore cookies(file.string());
  ASSERT_TRUE(cookies.AddCookie("#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tsid\tabc"));
  ASSERT_TRUE(cookies.AddCookie("127.0.0.1\tFALSE\t/\tFALSE\t0\tjs\t1"));
  ASSERT_TRUE(cookies.AddCookie("127.0.0.1\tFALSE\t/\tFALSE\t1999999999\tpin\tjd_user"));
  CookieFields sid;
  sid.domain = "127.0.0.1";
  sid.name = "sid";
  sid.httpOnly = true;
  ASSERT_TRUE(cookies.RemoveCookie(sid));
  HttpClient client(cookies);
  ASSERT_TRUE(Fetch(client, "/page"));
  const std::string sent = server.Requests().at(0).Header("Cookie");
  EXPECT_TRUE(sent == "js=1; pin=jd_user" || sent == "pin=jd_user; js=1") << sent;
  std::vector<std::string> names;
  for (const CookieFields& cookie : cookies.Cookies()) names.push_back(cookie.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"js", "pin"}));
  EXPECT_EQ(CookieStore(file.string()).Lines().find("sid"), std::string::npos);

  cookies.DropSessionCookies();
  CookieStore next(file.string());
  ASSERT_EQ(next.Cookies().size(), 1u);
  EXPECT_EQ(next.Cookies().at(0).name, "pin");
}

TEST_F(CookieStoreTest, ManyThreadsAtOnce) {
  CookieStore cookies((dir / "cookies.txt").string());
  HttpClient client(cookies);
  ASSERT_TRUE(Fetch(client, "/login"));
  std::vector<std::thread> threads;
  std::atomic<int> good{0};
  for (int i = 0; i < 15; ++i)
    threads.emplace_back([&] {
      for (int j = 0; j < 4; ++j) good += Fetch(client, j % 2 ? "/login" : "/page");
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 60);
  const auto requests = server.Requests();
  for (std::size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i].Header("Cookie"), "sid=abc123");
}

}  // namespace
}  // namespace velkado
