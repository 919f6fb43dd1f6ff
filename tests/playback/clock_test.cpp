// The playback clock against an injected wall clock.
#include "graph/clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The clock reads the time only through this function, so each test moves `now` by hand and every
// position comes out exact; the lambda keeps a pointer to this object, which is declared before
// the clock and so outlives it.
struct FakeWall {
  PlaybackClock::TimePoint now{};
  PlaybackClock::NowFunction Function() {
    return [this] { return now; };
  }
};

TEST(ClockTest, AdvancesOnlyWhileRunningAtItsRate) {
  FakeWall wall;
  PlaybackClock clock(wall.Function());
  clock.SetPosition(MediaTime(1s));
  wall.now += 5s;
  EXPECT_EQ(clock.Position(), MediaTime(1s)) << "stopped clocks stand still";
  clock.Start();
  wall.now += 2s;
  EXPECT_EQ(clock.Position(), MediaTime(3s));
  // Worked: from 1 s, 2 s running at 1.0 reach 3 s, then 2 s at 0.5 add 1 s to make 4 s, and a
  // rate of 2.0 after the stop adds 2 s in one second, to 6 s.
  clock.SetRate(0.5);
  wall.now += 2s;
  EXPECT_EQ(clock.Position(), MediaTime(4s)) << "the rate applies from the moment it is set";
  clock.Stop();
  wall.now += 10s;
  EXPECT_EQ(clock.Position(), MediaTime(4s));
  clock.Start();
  clock.SetRate(2.0);
  wall.now += 1s;
  EXPECT_EQ(clock.Position(), MediaTime(6s));
}

TEST(ClockTest, TellsTheWallTimeUntilAMediaTime) {
  FakeWall wall;
  PlaybackClock clock(wall.Function());
  EXPECT_FALSE(clock.WallDelayUntil(MediaTime(1s))) << "a stopped clock never gets there";
  clock.Start();
  clock.SetRate(2.0);
  // At rate 2.0, one second of media takes 500 ms of wall time.
  EXPECT_EQ(clock.WallDelayUntil(MediaTime(1s)), std::chrono::nanoseconds(500ms));
  wall.now += 1s;
  EXPECT_EQ(clock.WallDelayUntil(MediaTime(1s)), std::chrono::nanoseconds(0)) << "past times are due now";
}

TEST(ClockTest, FollowsTheMasterBeyondASmallDrift) {
  FakeWall wall;
  PlaybackClock clock(wall.Function());
  clock.Start();
  const uint64_t generation = clock.Generation();
  wall.now += 1s;
  // Clock at 1 s, master at 992 ms: the clock keeps its place and `LastMasterOffset` reports clock
  // minus master, 8 ms.
  clock.SyncToMaster(MediaTime(1s) - MediaTime(8ms), generation);
  EXPECT_EQ(clock.Position(), MediaTime(1s)) << "jitter below the threshold is ignored";
  EXPECT_EQ(clock.LastMasterOffset(), MediaTime(8ms));
  // 100 ms apart is beyond the drift kept, so the clock jumps to the master and runs on from
  // there: 1 s after another 100 ms.
  clock.SyncToMaster(MediaTime(900ms), generation);
  EXPECT_EQ(clock.Position(), MediaTime(900ms));
  wall.now += 100ms;
  EXPECT_EQ(clock.Position(), MediaTime(1s));
}

TEST(ClockTest, AReportMadeBeforeTheClockWasMovedOrWhileItIsStoppedIsIgnored) {
  FakeWall wall;
  PlaybackClock clock(wall.Function());
  clock.Start();
  // A report carries the generation it was made in; setting the same rate keeps it, while a seek
  // or a new rate starts a new one.
  uint64_t generation = clock.Generation();
  clock.SetRate(1.0);
  EXPECT_EQ(clock.Generation(), generation) << "the player sets the same rate at every run";
  clock.SetPosition(MediaTime(3s));
  clock.SyncToMaster(MediaTime(500ms), generation);
  EXPECT_EQ(clock.Position(), MediaTime(3s)) << "a seek came between";
  generation = clock.Generation();
  clock.SetRate(2.0);
  clock.SyncToMaster(MediaTime(500ms), generation);
  EXPECT_EQ(clock.Position(), MediaTime(3s)) << "a new rate came between";
  generation = clock.Generation();
  clock.Stop();
  clock.SyncToMaster(MediaTime(500ms), generation);
  EXPECT_EQ(clock.Position(), MediaTime(3s)) << "a paused clock stays where it paused";
}

TEST(ClockTest, AHoldKeepsThePositionUntilTheMasterReportsOrItRunsOut) {
  FakeWall wall;
  PlaybackClock clock(wall.Function());
  EXPECT_FALSE(clock.HoldForMaster(1s)) << "nothing to hold while stopped";
  clock.SetPosition(MediaTime(2s));
  clock.Start();
  wall.now += 40ms;
  // The hold takes the position at that moment: 2 s plus the 40 ms run.
  const auto hold = clock.HoldForMaster(1s);
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->at, MediaTime(2040ms));
  EXPECT_EQ(hold->generation, clock.Generation());
  wall.now += 300ms;
  EXPECT_TRUE(clock.IsHeld());
  EXPECT_EQ(clock.Position(), MediaTime(2040ms));
  // While held, delays count from the held 2040 ms: 2140 − 2040 is 100 ms.
  EXPECT_EQ(clock.WallDelayUntil(MediaTime(2140ms)), std::chrono::nanoseconds(100ms))
      << "as if it ran from now: a waiting picture looks again soon";
  // Heard: the clock runs on from what is heard, even a little behind the hold.
  clock.SyncToMaster(MediaTime(2035ms), hold->generation);
  EXPECT_FALSE(clock.IsHeld());
  // Runs from the reported 2035 ms, so 100 ms later it stands at 2135 ms.
  wall.now += 100ms;
  EXPECT_EQ(clock.Position(), MediaTime(2135ms));

  // Never heard: it runs on from where it held once the hold runs out.
  clock.HoldForMaster(1s);
  // Held a full second, then 500 ms of running: 2135 + 500 gives 2635 ms.
  wall.now += 1500ms;
  EXPECT_FALSE(clock.IsHeld());
  EXPECT_EQ(clock.Position(), MediaTime(2635ms));

  // Whoever moves the clock ends the hold.
  clock.HoldForMaster(1s);
  // The seek ends the hold at once, so 100 ms later it stands at 1100 ms.
  clock.SetPosition(MediaTime(1s));
  wall.now += 100ms;
  EXPECT_EQ(clock.Position(), MediaTime(1100ms));
}

}  // namespace
