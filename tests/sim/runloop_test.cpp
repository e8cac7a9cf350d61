// The simulated main run loop: timers fire at exactly their times on the simulated clock, only
// while the loop runs and only on the main thread; invalidation works from any thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sim/macos/driver.h"
#include "sim/macos/platform.h"


namespace kestle::sim {
namespace {

struct Ticks {
  std::vector<double> at;
  id stopAfter = nullptr;
  size_t limit = 0;
};

void record(void* timer, void* info) {
  auto* ticks = static_cast<Ticks*>(info);
  ticks->at.push_back(CFAbsoluteTimeGetCurrent());
  if (ticks->stopAfter != nullptr && ticks->at.size() == ticks->limit) {
    CFRunLoopTimerInvalidate(static_cast<id>(timer));
  }
}

id schedule(Ticks& ticks, double first, double interval) {
  CFRunLoopTimerContext context{0, &ticks, nullptr, nullptr, nullptr};
  id timer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + first, interval, 0, 0,
                                  record, &context);
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes);
  return timer;
}

TEST(RunLoop, RepeatingTimersFireAtTheirTimesWhileTheLoopRuns) {
  Ticks ticks;
  double start = CFAbsoluteTimeGetCurrent();
  id timer = schedule(ticks, 0.02, 0.02);
  EXPECT_TRUE(ticks.at.empty());
  ASSERT_TRUE(runMainLoop(0.1));
  ASSERT_EQ(ticks.at.size(), 5u);
  for (size_t i = 0; i < ticks.at.size(); ++i) {
    EXPECT_NEAR(ticks.at[i] - start, 0.02 * (i + 1), 1e-6);  // the clock's own resolution
  }
  EXPECT_NEAR(CFAbsoluteTimeGetCurrent() - start, 0.1, 1e-6);
  CFRunLoopTimerInvalidate(timer);
  ASSERT_TRUE(runMainLoop(0.1));
  EXPECT_EQ(ticks.at.size(), 5u);
  EXPECT_EQ(scheduledTimers(), 0u);
  CFRelease(timer);
}

TEST(RunLoop, TimersInvalidatedInTheirCalloutOrFromAnotherThreadStop) {
  int64_t before = liveObjects();
  Ticks own, other;
  own.stopAfter = reinterpret_cast<id>(1);
  own.limit = 2;
  id ownTimer = schedule(own, 0.01, 0.01);
  id otherTimer = schedule(other, 0.03, 0.01);
  CFRelease(ownTimer);  // the run loop keeps it while scheduled
  ASSERT_TRUE(runMainLoop(0.035));
  std::thread([&] { CFRunLoopTimerInvalidate(otherTimer); }).join();
  ASSERT_TRUE(runMainLoop(0.1));
  EXPECT_EQ(own.at.size(), 2u);
  EXPECT_EQ(other.at.size(), 1u);
  CFRelease(otherTimer);
  EXPECT_EQ(liveObjects(), before);
}

TEST(RunLoop, ATimerDueLongAgoFiresOnceThenKeepsItsPhase) {
  Ticks ticks;
  double start = CFAbsoluteTimeGetCurrent();
  id timer = schedule(ticks, -0.95, 0.1);  // nine firings already missed
  ASSERT_TRUE(runMainLoop(0.12));
  ASSERT_EQ(ticks.at.size(), 2u);
  EXPECT_NEAR(ticks.at[0] - start, 0, 1e-6);
  EXPECT_NEAR(ticks.at[1] - start, 0.05, 1e-6);
  CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
}

TEST(RunLoop, OnlyTheMainThreadRunsTheLoop) {
  bool ran = true;
  std::thread([&] { ran = runMainLoop(0.1); }).join();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(runMainLoop(-1));
}

TEST(RunLoop, OneShotTimersFireOnce) {
  Ticks first, second;
  id a = schedule(first, 0.05, 0);
  id b = schedule(second, 0.05, 0);
  ASSERT_TRUE(runMainLoop(1));
  EXPECT_EQ(first.at.size(), 1u);
  EXPECT_EQ(second.at.size(), 1u);
  EXPECT_EQ(first.at[0], second.at[0]);
  CFRelease(a);
  CFRelease(b);
}

}  // namespace
}  // namespace kestle::sim
