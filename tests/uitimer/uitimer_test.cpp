// The UI timer on the simulated main run loop: argument checks, ticks at the interval while the
// loop runs, stop functions that act once from any thread (and from the timer's own callback),
// failures logged with the timer still running, and ticks inside an autorelease pool.
#include "ui/uitimer/uitimer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "sim/macos/driver.h"
#include "sim/macos/platform.h"
#include "sim/macos/runtime.h"

namespace kestle::ui::uitimer {
namespace {

using namespace std::chrono_literals;

TEST(UITimer, RejectsIntervalsAndCallbacksItCannotRun) {
  struct Case {
    std::chrono::nanoseconds interval;
    bool callback;
  };
  // The last case breaks both rules at once and still gives the same single error.
  for (Case c : {Case{0ns, true}, Case{-20ms, true}, Case{20ms, false}, Case{0ns, false}}) {
    auto stop = Start(c.interval, c.callback ? Callback([] {}) : Callback());
    ASSERT_FALSE(stop);
    EXPECT_EQ(stop.error(), ErrInvalidTimer);
    EXPECT_EQ(stop.error().message(), "uitimer: invalid interval or callback");
  }
  EXPECT_EQ(sim::scheduledTimers(), 0u);
}

TEST(UITimer, ATimerTheRunLoopCannotCreateIsReportedAndForgotten) {
  sim::setTimerCreationFails(true);
  auto stop = Start(20ms, [] {});
  // Switched back before the assertions: a failing ASSERT leaves the test at once, and later tests
  // would inherit the failure.
  sim::setTimerCreationFails(false);
  ASSERT_FALSE(stop);
  EXPECT_EQ(stop.error(), ErrTimerCreate);
  EXPECT_EQ(stop.error().message(), "uitimer: CFRunLoopTimerCreate failed");
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  // A start after the failed one works as usual.
  auto next = Start(20ms, [] {});
  ASSERT_TRUE(next);
  (*next)();
}

TEST(UITimer, TicksEveryIntervalWhileTheLoopRunsAndNeverAfterStop) {
  struct Case {
    std::chrono::nanoseconds interval;
    double seconds;
  };
  for (Case c : {Case{20ms, 0.02}, Case{1500ms, 1.5}, Case{2s + 250ms, 2.25}}) {
    std::vector<double> ticks;
    double start = CFAbsoluteTimeGetCurrent();
    auto stop = Start(c.interval, [&] { ticks.push_back(CFAbsoluteTimeGetCurrent() - start); });
    ASSERT_TRUE(stop) << stop.error().message();
    // Start itself does not tick; the first tick needs a running loop and a full interval.
    EXPECT_TRUE(ticks.empty());
    // Five and a half intervals end the run midway between the fifth and sixth tick, so rounding
    // cannot change the count. For 20 ms that is 0.11 s, with ticks at 0.02 to 0.10.
    ASSERT_TRUE(sim::runMainLoop(c.seconds * 5 + c.seconds / 2));
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.seconds * (i + 1), 1e-6);
    (*stop)();
    (*stop)();
    EXPECT_EQ(sim::scheduledTimers(), 0u);
    ASSERT_TRUE(sim::runMainLoop(c.seconds * 5));
    EXPECT_EQ(ticks.size(), 5u);
  }
}

// Menus, live resizing and modal panels run the loop in modes of their own: the ticks go on.
TEST(UITimer, TicksInEveryModeTheMainLoopRunsIn) {
  for (std::string_view mode : {sim::kDefaultMode, sim::kEventTrackingMode, sim::kModalPanelMode}) {
    int ticks = 0;
    auto stop = Start(20ms, [&] { ++ticks; });
    ASSERT_TRUE(stop);
    // At 20 ms the fifth tick falls due as the 0.1 s run ends, and it still counts.
    ASSERT_TRUE(sim::runMainLoop(0.1, false, mode));
    EXPECT_EQ(ticks, 5) << mode;
    (*stop)();
  }
}

TEST(UITimer, EachTimerGetsTheNextIdStartingFromOne) {
  auto a = Start(20ms, [] {});
  auto b = Start(20ms, [] {});
  ASSERT_TRUE(a && b);
  // A timer's info pointer carries its id as a plain number, not an address to follow.
  std::vector<void*> infos = sim::scheduledTimerInfos();
  ASSERT_EQ(infos.size(), 2u);
  auto first = reinterpret_cast<uintptr_t>(infos[0]);
  // Ids run on through the whole process, so timers of earlier tests may have used up the first
  // ones. The exact value is unknown here and the checks below are relative to it.
  EXPECT_GE(first, 1u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(infos[1]), first + 1);
  (*a)();
  (*b)();
  auto c = Start(20ms, [] {});
  EXPECT_EQ(reinterpret_cast<uintptr_t>(sim::scheduledTimerInfos().at(0)), first + 2);  // no reuse
  (*c)();
}

TEST(UITimer, StoppingInsideItsOwnCallbackEndsTheTicks) {
  int ticks = 0;
  // Declared ahead of Start because the callback needs the function that Start returns. It is
  // assigned before the loop runs, so the third tick finds it set; calling an empty one would
  // throw.
  StopFunc stop;
  auto started = Start(10ms, [&] {
    if (++ticks == 3) stop();
  });
  ASSERT_TRUE(started);
  stop = *started;
  ASSERT_TRUE(sim::runMainLoop(1));
  EXPECT_EQ(ticks, 3);
  stop();  // once more, after the fact: nothing
}

TEST(UITimer, AFailingTickIsLoggedAndTheTimerGoesOn) {
  int ticks = 0;
  auto stop = Start(10ms, [&] {
    if (++ticks <= 2) throw std::runtime_error("boom");
  });
  ASSERT_TRUE(stop);
  testing::internal::CaptureStderr();
  // 55 ms hold five ticks: the first two throw and the other three run normally.
  ASSERT_TRUE(sim::runMainLoop(0.055));
  std::string log = testing::internal::GetCapturedStderr();
  (*stop)();
  EXPECT_EQ(ticks, 5);
  // The pattern must match the whole log, so two lines are expected and nothing from the three
  // good ticks.
  EXPECT_THAT(log,
              testing::MatchesRegex("([0-9/]{10} [0-9:]{8} uitimer: panic in tick: boom\n){2}"));
}

TEST(UITimer, TicksRunInsideAnAutoreleasePool) {
  int64_t before = sim::liveObjects();
  int64_t during = 0;
  auto stop = Start(10ms, [&] {
    // The object from "new" is owned by the callback and handed to the pool, which lets it go
    // after the tick.
    sim::autorelease(sim::send<id>(reinterpret_cast<id>(objc_getClass("NSObject")), "new"));
    during = sim::liveObjects();
  });
  ASSERT_TRUE(stop);
  ASSERT_TRUE(sim::runMainLoop(0.01));
  (*stop)();
  EXPECT_EQ(during, before + 2);  // the timer and the autoreleased object
  // Both the timer and the pooled object are gone.
  EXPECT_EQ(sim::liveObjects(), before);
  EXPECT_EQ(sim::autoreleasesWithoutPool(), 0);
}

TEST(UITimer, TimersStartAndStopFromAnyThreadAndTickOnTheMainThread) {
  std::vector<bool> onMain;
  auto isMain = [] {
    return sim::send<BOOL>(reinterpret_cast<id>(objc_getClass("NSThread")), "isMainThread") != 0;
  };
  // Result is given an error to start with, so that the thread below can assign the real outcome.
  Result<StopFunc> stop = ErrInvalidTimer;
  // Joining at once means the write to stop is finished before this thread reads it.
  std::thread([&] { stop = Start(10ms, [&] { onMain.push_back(isMain()); }); }).join();
  ASSERT_TRUE(stop);
  // 25 ms give ticks at 10 and 20 ms. The 100 ms after the stop must add none.
  ASSERT_TRUE(sim::runMainLoop(0.025));
  std::thread([&] { (*stop)(); }).join();
  ASSERT_TRUE(sim::runMainLoop(0.1));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true}));
}

TEST(UITimer, CallbacksMayStartTimers) {
  std::vector<StopFunc> stops;
  int inner = 0;
  auto outer = Start(10ms, [&] {
    // The check starts one inner timer, at the first outer tick. Begun at 10 ms, it ticks at 20
    // and 30 ms within the 35 ms run, hence two.
    if (stops.empty()) stops.push_back(*Start(10ms, [&] { ++inner; }));
  });
  ASSERT_TRUE(outer);
  ASSERT_TRUE(sim::runMainLoop(0.035));
  (*outer)();
  // Stopping the outer timer leaves the inner one running, so it needs a stop of its own.
  for (auto& s : stops) s();
  EXPECT_EQ(inner, 2);
  EXPECT_EQ(sim::scheduledTimers(), 0u);
}

}  // namespace
}  // namespace kestle::ui::uitimer
