// The host view container on the simulated platform: argument checks, placement at the parent's
// top-left in both coordinate systems, the optional tick, Resize, idempotent Close, and nothing
// left behind by any refusal.
#include "cocoa/view_darwin.h"

#include <gtest/gtest.h>

#include <thread>

#include "sim/macos/driver.h"
#include "sim/macos/runtime.h"

namespace kestle::cocoa {
namespace {

using namespace std::chrono_literals;
using sim::frameOf;
using sim::hostView;
using sim::subviews;

// Owns one simulated window for the length of a test and closes it on scope exit, also when an
// ASSERT returns early. The tests declare it before the view, so the view is destroyed first,
// while its parent's window is still open. The width equals the container's 301; the height of 400
// is what the expected y values below are worked out from.
struct Window {
  id window;
  explicit Window(bool flipped, int height = 400)
      : window(sim::createWindow(301, height, flipped)) {}
  ~Window() { sim::closeWindow(window); }
  id parent() const { return hostView(window); }
};

TEST(HostView, RefusesBadAttachmentsAndLeavesNothingBehind) {
  Window w(false);
  struct Case {
    bool parent;
    int32_t width, height;
    std::chrono::nanoseconds interval;
    bool tick;
  };
  // Each row breaks one rule: no parent, zero width, negative height, negative interval, a tick
  // without an interval, an interval without a tick. Interval and tick must be given together or
  // not at all.
  for (Case c : {Case{false, 301, 146, 0ns, false}, Case{true, 0, 146, 0ns, false},
                 Case{true, 301, -1, 0ns, false}, Case{true, 301, 146, -20ms, true},
                 Case{true, 301, 146, 0ns, true}, Case{true, 301, 146, 20ms, false}}) {
    auto view = Open(c.parent ? w.parent() : nullptr, c.width, c.height, c.interval,
                     c.tick ? std::function<void()>([] {}) : nullptr);
    ASSERT_FALSE(view);
    EXPECT_EQ(view.error(), ErrInvalidAttachment);
    EXPECT_EQ(view.error().message(), "invalid Cocoa editor attachment");
  }
  // All cases share the window, so one check after the loop catches a leftover from any of them.
  EXPECT_TRUE(subviews(w.parent()).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
}

TEST(HostView, ATimerFailureClosesTheContainerAgain) {
  Window w(true);
  // Counted once the window exists, so the comparison at the end covers only what Open creates.
  int64_t before = sim::liveObjects();
  sim::setTimerCreationFails(true);
  auto view = Open(w.parent(), 301, 146, 20ms, [] {});
  // Switched back before the first ASSERT, whose early return would otherwise leave timers failing
  // for later tests.
  sim::setTimerCreationFails(false);
  ASSERT_FALSE(view);
  EXPECT_EQ(view.error().message(), "Cocoa editor timer: uitimer: CFRunLoopTimerCreate failed");
  // The message gains a prefix, yet is() still finds the timer's own error underneath.
  EXPECT_TRUE(is(view.error(), ui::uitimer::ErrTimerCreate));
  EXPECT_TRUE(subviews(w.parent()).empty());
  EXPECT_EQ(sim::liveObjects(), before);
}

TEST(HostView, RefusesToOpenOffTheMainThread) {
  Window w(true);
  Error err;
  // Joined at once, so err and w are never used by two threads at the same time. An Open that
  // succeeded would leave a default Error, which fails the comparison below.
  std::thread([&] {
    auto view = Open(w.parent(), 301, 146, 20ms, [] {});
    err = view ? Error() : view.error();
  }).join();
  EXPECT_EQ(err, ErrNotMainThread);
  EXPECT_EQ(err.message(), "attach Cocoa editor on the AppKit main thread");
  EXPECT_TRUE(subviews(w.parent()).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
}

TEST(HostView, SitsAtTheParentsTopLeftCornerInBothCoordinateSystems) {
  struct Case {
    bool flipped;
    sim::Point boundsOrigin;
    double x, y;
  };
  // Any nonzero BOOL is YES: AppKit and a host's own views may answer 2.
  for (BOOL yes : {1, 2}) {
    // Restores the answer of 1 at the end of each pass, even if an ASSERT leaves the test early.
    struct Answer {
      explicit Answer(BOOL yes) { sim::setYesAnswer(yes); }
      ~Answer() { sim::setYesAnswer(1); }
    } answer(yes);
    // Unflipped, y grows upwards, so the top-left position is bounds origin + parent height -
    // container height: 0 + 400 - 146 = 254, and -7 + 400 - 146 = 247. Flipped, it is the bounds
    // origin itself.
    for (Case c : {Case{false, {0, 0}, 0, 254}, Case{true, {0, 0}, 0, 0},
                   Case{false, {5, -7}, 5, 247}, Case{true, {5, -7}, 5, -7}}) {
      Window w(c.flipped);
      sim::send<void, sim::Point>(w.parent(), "setBoundsOrigin:", c.boundsOrigin);
      auto view = Open(w.parent(), 301, 146, 0ns, nullptr);
      ASSERT_TRUE(view) << view.error().message();
      ASSERT_EQ(subviews(w.parent()), std::vector<id>{static_cast<id>(view->child())});
      sim::Rect frame = frameOf(static_cast<id>(view->child()));
      EXPECT_EQ(frame.origin.x, c.x);
      EXPECT_EQ(frame.origin.y, c.y) << c.flipped << " YES " << int(yes);
      EXPECT_EQ(frame.size.width, 301);
      EXPECT_EQ(frame.size.height, 146);
      EXPECT_EQ(sim::scheduledTimers(), 0u);  // no tick asked for
    }
  }
}

// A host may size its parent after attach without calling onSize: the container stays at the
// top-left corner all the same, and an onSize afterwards places it where it already is.
TEST(HostView, StaysAtTheTopLeftCornerWhenTheHostResizesTheParent) {
  struct Case {
    bool flipped;
    double y;  // in the parent grown to 500 x 600
  };
  // Unflipped, the grown parent gives 600 - 146 = 454; flipped, the top stays at 0.
  for (Case c : {Case{false, 454}, Case{true, 0}}) {
    Window w(c.flipped);
    auto view = Open(w.parent(), 301, 146, 0ns, nullptr);
    ASSERT_TRUE(view) << view.error().message();
    id child = static_cast<id>(view->child());
    sim::send<void, sim::Size>(w.parent(), "setFrameSize:", sim::Size{500, 600});
    sim::Rect frame = frameOf(child);
    EXPECT_EQ(frame.origin.x, 0) << c.flipped;
    EXPECT_EQ(frame.origin.y, c.y) << c.flipped;
    EXPECT_EQ(frame.size.width, 301);
    EXPECT_EQ(frame.size.height, 146);
    ASSERT_FALSE(view->Resize(301, 146));
    EXPECT_EQ(frameOf(child).origin.y, c.y) << c.flipped;
    // The parent now has exactly the container's size, so 146 - 146 = 0 and both coordinate
    // systems agree.
    sim::send<void, sim::Rect>(w.parent(), "setFrame:", sim::Rect{{0, 0}, {301, 146}});
    EXPECT_EQ(frameOf(child).origin.y, 0) << c.flipped;
  }
}

TEST(HostView, TicksUntilClosedAndClosesOnce) {
  Window w(true);
  int64_t before = sim::liveObjects();
  int ticks = 0;
  auto view = Open(w.parent(), 301, 146, 20ms, [&] { ++ticks; });
  ASSERT_TRUE(view);
  ASSERT_TRUE(sim::runMainLoop(0.1));
  // 0.1 s at 20 ms makes five ticks, the last one due right at the end of the run.
  EXPECT_EQ(ticks, 5);
  view->Close();
  EXPECT_EQ(view->child(), nullptr);
  EXPECT_TRUE(subviews(w.parent()).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  EXPECT_EQ(sim::liveObjects(), before);
  // A second Close must neither release anything again nor let the tick come back, hence the
  // further run of the loop.
  view->Close();
  ASSERT_TRUE(sim::runMainLoop(0.1));
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(sim::liveObjects(), before);
}

TEST(HostView, ResizeKeepsTheCornerAndFailsOnceClosed) {
  Window w(false);
  auto view = Open(w.parent(), 301, 146, 0ns, nullptr);
  ASSERT_TRUE(view);
  id child = static_cast<id>(view->child());
  ASSERT_FALSE(view->Resize(200, 100));
  sim::Rect frame = frameOf(child);
  // 400 - 100 = 300: a lower container needs a higher origin to keep its top edge at 400. Left at
  // 254, its top would drop to 354.
  EXPECT_EQ(frame.origin.y, 300);
  EXPECT_EQ(frame.size.width, 200);
  EXPECT_EQ(view->Resize(0, 100), ErrInvalidSize);
  EXPECT_EQ(view->Resize(200, -3), ErrInvalidSize);

  // Out of its superview only the size changes.
  sim::retain(child);
  sim::send(child, "removeFromSuperview");
  ASSERT_FALSE(view->Resize(50, 60));
  // With no superview to measure against, y keeps the 300 of the earlier Resize.
  EXPECT_EQ(frameOf(child).origin.y, 300);
  EXPECT_EQ(frameOf(child).size.height, 60);
  view->Close();
  sim::release(child);

  // The size is valid here; a closed view reports the same error as a bad size.
  Error err = view->Resize(301, 146);
  EXPECT_EQ(err, ErrInvalidSize);
  EXPECT_EQ(err.message(), "invalid Cocoa editor size or attachment");
}

TEST(HostView, DestroyingAnOpenViewClosesIt) {
  Window w(true);
  {
    auto view = Open(w.parent(), 301, 146, 20ms, [] {});
    ASSERT_TRUE(view);
    // The move hands the container over without closing it, so the source is left with no child
    // and only the destruction of moved, at the end of the block, removes the subview and the
    // timer.
    View moved = std::move(*view);
    EXPECT_EQ(view->child(), nullptr);
    EXPECT_EQ(subviews(w.parent()).size(), 1u);
  }
  EXPECT_TRUE(subviews(w.parent()).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
}

}  // namespace
}  // namespace kestle::cocoa
