// The simulated main run loop: timers fire at exactly their times on the simulated clock, only
// while the loop runs, only in the modes they were added in and only on the main thread;
// invalidation works from any thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sim/macos/driver.h"
#include "sim/macos/platform.h"
#include "sim/macos/runtime.h"


namespace kestle::sim {
namespace {

// Its address goes to the timer as the info pointer, so a Ticks must outlive the scheduling of its
// timer. stopAfter works only as a flag: record tests it for null and invalidates the timer it was
// handed, not this id.
struct Ticks {
  std::vector<double> at;
  id stopAfter = nullptr;
  size_t limit = 0;
};

// The time is stored before the limit is tested, so the current firing counts: with limit 2 the
// timer is invalidated inside its second callout.
void record(void* timer, void* info) {
  auto* ticks = static_cast<Ticks*>(info);
  ticks->at.push_back(CFAbsoluteTimeGetCurrent());
  if (ticks->stopAfter != nullptr && ticks->at.size() == ticks->limit) {
    CFRunLoopTimerInvalidate(static_cast<id>(timer));
  }
}

// Both times are in seconds, the first counted from now; an interval of 0 makes a one-shot timer.
// The caller owns the returned reference and must release it. The context has no retain callback,
// so ticks is only borrowed.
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
  // Firings fall at 0.02, 0.04, 0.06, 0.08 and 0.10; the last is due just as the run ends and
  // still counts.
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
  // Any non-null value will do, since record never follows this pointer.
  own.stopAfter = reinterpret_cast<id>(1);
  own.limit = 2;
  id ownTimer = schedule(own, 0.01, 0.01);
  // Due at 0.03 and then 0.04, so a run of 0.035 sees one firing, while the other timer has
  // already stopped itself at 0.02.
  id otherTimer = schedule(other, 0.03, 0.01);
  CFRelease(ownTimer);  // the run loop keeps it while scheduled
  ASSERT_TRUE(runMainLoop(0.035));
  // Joining completes the invalidation before the loop runs again, so the firing due at 0.04 must
  // not come.
  std::thread([&] { CFRunLoopTimerInvalidate(otherTimer); }).join();
  ASSERT_TRUE(runMainLoop(0.1));
  EXPECT_EQ(own.at.size(), 2u);
  EXPECT_EQ(other.at.size(), 1u);
  CFRelease(otherTimer);
  // This balances only if invalidation also ends the run loop's hold; ownTimer had no other owner
  // left.
  EXPECT_EQ(liveObjects(), before);
}

TEST(RunLoop, ATimerDueLongAgoFiresOnceThenKeepsItsPhase) {
  Ticks ticks;
  double start = CFAbsoluteTimeGetCurrent();
  id timer = schedule(ticks, -0.95, 0.1);  // nine firings already missed
  ASSERT_TRUE(runMainLoop(0.12));
  ASSERT_EQ(ticks.at.size(), 2u);
  EXPECT_NEAR(ticks.at[0] - start, 0, 1e-6);
  // The late firing comes at once, but the next one keeps to the original grid: -0.95 + 10 * 0.1 =
  // 0.05. The one after, at 0.15, lies past the end of the run.
  EXPECT_NEAR(ticks.at[1] - start, 0.05, 1e-6);
  CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
}

TEST(RunLoop, OnlyTheMainThreadRunsTheLoop) {
  // Starts true so that only a refusal by runMainLoop can make it false.
  bool ran = true;
  std::thread([&] { ran = runMainLoop(0.1); }).join();
  EXPECT_FALSE(ran);
  // A negative duration is refused on the main thread too.
  EXPECT_FALSE(runMainLoop(-1));
}

// A mode name of the caller's own, autoreleased.
id modeNamed(const char* name) {
  return send<id, const char*>(reinterpret_cast<id>(objc_getClass("NSString")),
                               "stringWithUTF8String:", name);
}

id scheduleIn(Ticks& ticks, const char* mode) {
  CFRunLoopTimerContext context{0, &ticks, nullptr, nullptr, nullptr};
  id timer = CFRunLoopTimerCreate(nullptr, CFAbsoluteTimeGetCurrent() + 0.01, 0.01, 0, 0, record,
                                  &context);
  // The pool must stay open until CFRunLoopAddTimer has used the autoreleased name; popping it
  // before the loop runs means the timer's mode can't depend on the pool.
  void* pool = objc_autoreleasePoolPush();
  // The string_view operand makes these comparisons go by text, not by pointer.
  id name = mode == std::string_view("default")  ? kCFRunLoopDefaultMode
            : mode == std::string_view("common") ? kCFRunLoopCommonModes
                                                 : modeNamed(mode);
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, name);
  objc_autoreleasePoolPop(pool);
  return timer;
}

TEST(RunLoop, TimersFireOnlyInTheModesTheyWereAddedIn) {
  struct Case {
    const char* addedIn;
    std::string_view running;
    size_t ticks;
  };
  // With an interval of 0.01, a run of 0.05 gives five ticks or none. A custom name must match the
  // running mode by its text. The last name lacks the final "s" of the common modes, so it is just
  // one more mode that isn't running.
  for (Case c : {Case{"default", kDefaultMode, 5}, Case{"default", kEventTrackingMode, 0},
                 Case{"common", kDefaultMode, 5}, Case{"common", kEventTrackingMode, 5},
                 Case{"common", kModalPanelMode, 5},
                 Case{"NSEventTrackingRunLoopMode", kEventTrackingMode, 5},
                 Case{"NSEventTrackingRunLoopMode", kDefaultMode, 0},
                 Case{"zzz", kDefaultMode, 0}, Case{"zzz", kEventTrackingMode, 0},
                 Case{"kCFRunLoopCommonMode", kDefaultMode, 0}}) {
    Ticks ticks;
    id timer = scheduleIn(ticks, c.addedIn);
    ASSERT_TRUE(runMainLoop(0.05, false, c.running));
    EXPECT_EQ(ticks.at.size(), c.ticks) << c.addedIn << " running " << c.running;
    // Must come before ticks goes out of scope, as the timer still holds its address.
    CFRunLoopTimerInvalidate(timer);
    CFRelease(timer);
  }
  EXPECT_EQ(scheduledTimers(), 0u);
}

TEST(RunLoop, ATimerAddedInASecondModeFiresInBoth) {
  Ticks ticks;
  id timer = scheduleIn(ticks, "default");
  void* pool = objc_autoreleasePoolPush();
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, modeNamed("NSEventTrackingRunLoopMode"));
  objc_autoreleasePoolPop(pool);
  // One timer in two modes is counted once.
  EXPECT_EQ(scheduledTimers(), 1u);
  ASSERT_TRUE(runMainLoop(0.02, false, kEventTrackingMode));
  ASSERT_TRUE(runMainLoop(0.02, false, kDefaultMode));
  // The clock carries on between the runs: 0.01 and 0.02 fire in the first mode, 0.03 and 0.04 in
  // the second.
  EXPECT_EQ(ticks.at.size(), 4u);
  CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
}

TEST(RunLoop, TheCommonModesAreNoModeToRunIn) {
  // The common modes name a set that timers can be added to, so there is no single mode to run.
  EXPECT_FALSE(runMainLoop(0.01, false, "kCFRunLoopCommonModes"));
  EXPECT_FALSE(runMainLoop(0.01, false, ""));
}

TEST(RunLoop, OneShotTimersFireOnce) {
  Ticks first, second;
  id a = schedule(first, 0.05, 0);
  id b = schedule(second, 0.05, 0);
  ASSERT_TRUE(runMainLoop(1));
  EXPECT_EQ(first.at.size(), 1u);
  EXPECT_EQ(second.at.size(), 1u);
  // Exact equality holds because the simulated clock stands still between the two schedule calls
  // and during callouts due at the same instant.
  EXPECT_EQ(first.at[0], second.at[0]);
  CFRelease(a);
  CFRelease(b);
}

}  // namespace
}  // namespace kestle::sim
