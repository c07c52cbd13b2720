// The pace of page reads: a few at once, then one per gap drawn around the set gap; a wall pauses
// every reader and slows the pace; a stop ends any wait at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/page_pace.h"
#include "core/page_read_gate.h"

namespace velkado {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::chrono::milliseconds Since(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
}

TEST(PagePace, SixAtOnceThenOnePerGapOfHalfToOneAndAHalfTheSetGap) {
  PagePace pace;
  pace.Restart(200ms);
  std::vector<Clock::time_point> starts;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(pace.WaitTurn({}));
    starts.push_back(Clock::now());
  }
  EXPECT_LT(Since(starts[0], starts[5]), 90ms);
  for (std::size_t i = 6; i < starts.size(); ++i) {
    const auto gap = Since(starts[i - 1], starts[i]);
    EXPECT_GE(gap, 95ms) << i;
    EXPECT_LE(gap, 600ms) << i;  // 300 ms at most, and room for a machine under load
  }
  EXPECT_EQ(pace.ReadsStarted(), 12u);

  // A gap of 0 paces nothing.
  pace.Restart(0ms);
  const Clock::time_point begin = Clock::now();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(pace.WaitTurn({}));
  EXPECT_LT(Since(begin, Clock::now()), 100ms);
}

TEST(PagePace, AWallPausesEveryReaderAndSlowsThePaceAndAStopEndsTheWait) {
  PageReadGate gate;
  gate.Restart(300ms, 1500ms);
  for (int i = 0; i < PagePace::kReadsAtOnce; ++i) ASSERT_TRUE(gate.Pace().WaitTurn({}));

  EXPECT_EQ(gate.MetTooFrequent(), 1500ms);
  // A second reader that started before the wall meets the same wall: one pause, one slowing.
  gate.MetTooFrequent();
  EXPECT_EQ(gate.TooFrequentWalls(), 1u);
  EXPECT_EQ(gate.Pace().Gap(), 600ms);
  std::vector<int> told;
  const Clock::time_point walled = Clock::now();
  ASSERT_TRUE(gate.Pace().WaitTurn({}, [&told](int seconds) { told.push_back(seconds); }));
  EXPECT_GE(Since(walled, Clock::now()), 1450ms);
  EXPECT_EQ(told, (std::vector<int>{2, 1}));

  // The gap doubles up to a minute; a run that paced nothing is paced once walled.
  PagePace fast;
  fast.Restart(0ms);
  fast.BackOff(0ms);
  EXPECT_EQ(fast.Gap(), 1000ms);
  fast.Restart(40s);
  fast.BackOff(0ms);
  EXPECT_EQ(fast.Gap(), PagePace::kLongestGap);

  // A stop ends a wait of minutes within moments.
  gate.Restart(0ms, 600s);
  gate.MetTooFrequent();
  std::atomic<bool> stop{false};
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(200ms);
    stop = true;
  });
  const Clock::time_point waiting = Clock::now();
  EXPECT_FALSE(gate.Pace().WaitTurn([&stop] { return stop.load(); }));
  EXPECT_LT(Since(waiting, Clock::now()), 2s);
  stopper.join();
}

TEST(PageReadGate, OnePersonPassesAWallAndAStandingWallClosesTheRun) {
  PageReadGate gate;
  gate.Restart(0ms, 1s);
  int dialogs = 0;
  const std::uint32_t before = gate.Passes();
  EXPECT_TRUE(gate.Pass(before, [&dialogs] { return ++dialogs > 0; }));
  // A reader that met the same wall before that pass reads again without a dialog of its own.
  EXPECT_TRUE(gate.Pass(before, [&dialogs] { return ++dialogs > 0; }));
  EXPECT_EQ(dialogs, 1);

  gate.Close(u"https://cfe.m.jd.com/privatedomain/risk_handler/1/");
  EXPECT_TRUE(gate.Closed());
  EXPECT_FALSE(gate.Pass(gate.Passes(), [&dialogs] { return ++dialogs > 0; }));
  EXPECT_EQ(dialogs, 1);
  // The first wall's address stays.
  gate.Close(u"https://passport.jd.com/");
  EXPECT_EQ(gate.ClosedAt(), u"https://cfe.m.jd.com/privatedomain/risk_handler/1/");
  gate.Restart(0ms, 1s);
  EXPECT_FALSE(gate.Closed());
}

}  // namespace
}  // namespace velkado
