/*
 * Exercises the list that hands albums from a retrieval thread to a download job while both still
 * run. The retrieval adds indexes, waits for room when too many are unlisted, and closes the feed
 * at the end; the job takes what is new, reports albums as listed, and may leave early. TakeNew
 * and WaitForRoom look at their stop check again while they wait, so a changed flag ends them
 * without any call on the feed. The 50 ms sleeps make it likely that the waiting side is already
 * blocked when it is released.
 */
#include "core/album_feed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace velkado {
namespace {

using namespace std::chrono_literals;

const auto kNever = [] { return false; };

TEST(AlbumFeedTest, TheJobTakesTheAlbumsInTheOrderTheyWereAdded) {
  AlbumFeed feed;
  feed.Add({0, 1});
  EXPECT_EQ(feed.TakeNew(kNever), (std::vector<std::int32_t>{0, 1}));
  feed.Add({2});
  feed.Add({3, 4});
  EXPECT_EQ(feed.TakeNew(kNever), (std::vector<std::int32_t>{2, 3, 4}));
  // Counts everything added, 2 + 1 + 2, although all five have been taken.
  EXPECT_EQ(feed.AddedCount(), 5u);
  feed.Close();
  EXPECT_TRUE(feed.TakeNew(kNever).empty());
  feed.Add({5});  // too late: the list is over
  EXPECT_TRUE(feed.TakeNew(kNever).empty());
}

TEST(AlbumFeedTest, TheJobWaitsForAlbumsStillToBeListed) {
  AlbumFeed feed;
  std::thread retrieval([&] {
    std::this_thread::sleep_for(50ms);
    feed.Add({7});
    std::this_thread::sleep_for(50ms);
    feed.Close();
  });
  EXPECT_EQ(feed.TakeNew(kNever), (std::vector<std::int32_t>{7}));
  EXPECT_TRUE(feed.TakeNew(kNever).empty());  // returns once closed
  retrieval.join();
}

TEST(AlbumFeedTest, AStopEndsTheJobsWaitEvenWithAlbumsWaiting) {
  AlbumFeed feed;
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(50ms);
    stop = true;
  });
  // Nothing was added and the feed stays open, so only the stop can end this wait.
  EXPECT_TRUE(feed.TakeNew([&] { return stop.load(); }).empty());
  stopper.join();
  feed.Add({1});
  EXPECT_TRUE(feed.TakeNew([] { return true; }).empty());
}

// The retrieval goes on only while few albums wait for the job to list their pictures.
TEST(AlbumFeedTest, TheRetrievalWaitsUntilTheJobCatchesUp) {
  struct Case {
    const char* name;
    int release;  // 0: the job lists two albums; 1: it leaves; 2: a stop
  };
  for (const Case& c : {Case{"listed", 0}, Case{"the job left", 1}, Case{"a stop", 2}}) {
    SCOPED_TRACE(c.name);
    AlbumFeed feed;
    std::atomic<bool> stop{false};
    std::atomic<bool> released{false};
    feed.Add({0, 1, 2});
    feed.WaitForRoom(4, kNever);  // three wait: room for a fourth
    std::thread job([&] {
      EXPECT_EQ(feed.TakeNew(kNever).size(), 3u);
      std::this_thread::sleep_for(50ms);
      released = true;
      if (c.release == 0) feed.Listed(2);
      if (c.release == 1) feed.Leave();
      if (c.release == 2) stop = true;
    });
    // Taking the three albums frees no room, since they count as waiting until they are listed.
    // Listed(2) leaves one, which is below the limit of 2.
    feed.WaitForRoom(2, [&] { return stop.load(); });
    // Set just before each release, so a wait that returned too early would most likely find it
    // still false.
    EXPECT_TRUE(released);
    job.join();
  }
}

TEST(AlbumFeedTest, WaitClosedReturnsOnceTheRetrievalClosedTheFeed) {
  AlbumFeed feed;
  std::atomic<bool> closed{false};
  std::thread retrieval([&] {
    std::this_thread::sleep_for(50ms);
    closed = true;
    feed.Close();
  });
  feed.WaitClosed();
  EXPECT_TRUE(closed);
  retrieval.join();
}

}  // namespace
}  // namespace velkado
