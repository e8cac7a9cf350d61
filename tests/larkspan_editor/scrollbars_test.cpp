// The scrollbars through the surface: hit testing of presses, thumb drags with their snap-back,
// keys and focus cycling, and auto-repeat on the simulated clock.
#include <gtest/gtest.h>

#include "editor_fixture.h"

namespace larkspan {
namespace {

using kestle::editor::EditorKey;
namespace KeyCode = kestle::editor::KeyCode;
namespace Modifier = kestle::editor::Modifier;

using ScrollbarTest = EditorTest;

TEST_F(ScrollbarTest, APressHitsTheBarPartUnderIt) {
  const struct {
    int x, y;
    double delay;  // the delay's normalized value before the press
    int focus;
    std::vector<gesture> expected;
  } cases[] = {
      {7, 16, 0.1, -1, {}},
      {293, 16, 0.1, -1, {}},
      {100, 25, 0.1, -1, {}},  // below bar 0, above bar 1
      {100, 7, 0.1, -1, {}},
      {8, 16, 0.1, 0, {begin(0), perform(0, 0.09999), end(0)}},     // left arrow
      {24, 24, 0.1, 0, {begin(0), perform(0, 0.09999), end(0)}},    // left arrow, last pixel
      {292, 8, 0.1, 0, {begin(0), perform(0, 0.10001), end(0)}},    // right arrow
      {47, 16, 0.1, 0, {begin(0), perform(0, 0.09999), end(0)}},    // track left of 48 … 64
      {65, 16, 0.1, 0, {begin(0), perform(0, 0.10001), end(0)}},    // track right
      {41, 16, 0.0, 0, {}},                                         // the thumb at 25 … 41
      {42, 16, 0.0, 0, {begin(0), perform(0, 0.00001), end(0)}},    // just right of it
      {30, 60, 0.1, 1, {}},                                         // dry thumb (fixed at 0)
      {292, 117, 0.1, 2, {}},  // wet fixed at its maximum and really 1: nothing to step
  };
  for (const auto& c : cases) {
    hostSets(kDelayLength, c.delay);
    attach();
    host->calls.clear();
    sim::mouseDown(window, c.x, c.y);
    EXPECT_EQ(controls().focus, c.focus) << c.x << "," << c.y;
    sim::mouseUp(window, c.x, c.y);
    EXPECT_EQ(host->calls, c.expected) << c.x << "," << c.y;
  }
}

TEST_F(ScrollbarTest, AStepFromTheFixedWetReadoutEditsTheRealValue) {
  hostSets(kWetMix, 0.5);
  for (auto [x, expected] : {std::pair{292, 1.0}, {8, 0.999}}) {
    attach();
    host->calls.clear();
    sim::mouseDown(window, x, 110);
    sim::mouseUp(window, x, 110);
    EXPECT_EQ(host->calls, (std::vector<gesture>{begin(2), perform(2, expected), end(2)}));
    hostSets(kWetMix, 0.5);
  }
}

TEST_F(ScrollbarTest, ADragIsOneGestureAndSnapsBackWhenThePointerGoesFarAway) {
  hostSets(kDelayLength, 0);
  attach();
  host->calls.clear();
  sim::mouseDown(window, 30, 16);
  EXPECT_TRUE(host->calls.empty());  // taking the thumb changes nothing
  sim::mouseDragged(window, 40, 16);      // 10 points: (10 × 100000 + 117) ÷ 234
  sim::mouseDragged(window, 45, 160);     // still near enough
  sim::mouseDragged(window, 45, 161);     // far below: back to the start
  sim::mouseDragged(window, 60, -129);    // far above: at the start already
  sim::mouseDragged(window, 50, -128);
  sim::mouseDragged(window, 500, 16);     // far right: back again
  sim::mouseDragged(window, 326, 16);     // limited to 293: the track's end
  EXPECT_EQ(readouts()[0].position, 100000);
  sim::mouseUp(window, 326, 16);
  sim::mouseDragged(window, 40, 16);  // after the release: nothing
  EXPECT_EQ(host->calls,
            (std::vector<gesture>{begin(0), perform(0, 0.04274), perform(0, 0.0641), perform(0, 0),
                                  perform(0, 0.08547), perform(0, 0), perform(0, 1), end(0)}));
}

// The thumb's pixels cannot show every delay position: 10000 lies at offset 23, which stands for
// 9829. Taking the thumb, or bringing it back to where the drag began, keeps the value it had.
TEST_F(ScrollbarTest, TakingTheThumbWithoutMovingItKeepsItsValue) {
  sim::mouseDown(window, 56, 16);  // the delay thumb at 48 … 64
  EXPECT_TRUE(host->calls.empty());
  sim::mouseDragged(window, 66, 16);
  sim::mouseDragged(window, 66, 200);  // far below: back to the start
  sim::mouseDragged(window, 56, 16);   // and the pointer back where it began
  sim::mouseUp(window, 56, 16);
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.14103), perform(0, 0.1),
                                               end(0)}));
  EXPECT_EQ(value(kDelayLength), 0.1);
}

TEST_F(ScrollbarTest, KeysStepTheFocusedBarAndTabCyclesTheFocus) {
  const struct {
    int focusBefore;
    EditorKey key;
    bool handled;
    int focusAfter;
    std::vector<gesture> expected;
  } cases[] = {
      {-1, {0, KeyCode::Tab, 0}, true, 0, {}},
      {2, {0, KeyCode::Tab, 0}, true, 0, {}},
      {0, {0, KeyCode::Tab, 0}, true, 1, {}},
      {-1, {0, KeyCode::Tab, Modifier::Shift}, true, 2, {}},
      {0, {0, KeyCode::Tab, Modifier::Shift}, true, 2, {}},
      {2, {0, KeyCode::Tab, Modifier::Shift}, true, 1, {}},
      {0, {0, KeyCode::End, 0}, true, 0, {begin(0), perform(0, 1), end(0)}},
      {0, {0, KeyCode::Home, 0}, true, 0, {begin(0), perform(0, 0), end(0)}},
      {0, {0, KeyCode::PageDown, 0}, true, 0, {begin(0), perform(0, 0.10001), end(0)}},
      {0, {0, KeyCode::Down, 0}, true, 0, {begin(0), perform(0, 0.10001), end(0)}},
      {0, {0, KeyCode::PageUp, 0}, true, 0, {begin(0), perform(0, 0.09999), end(0)}},
      {0, {0, KeyCode::Up, 0}, true, 0, {begin(0), perform(0, 0.09999), end(0)}},
      {1, {0, KeyCode::Left, 0}, true, 1, {}},  // dry already at 0
      {1, {0, KeyCode::Right, 0}, true, 1, {begin(1), perform(1, 0.001), end(1)}},
      {2, {0, KeyCode::Right, 0}, true, 2, {}},  // wet fixed at its maximum, really 1
      {-1, {0, KeyCode::Right, 0}, false, -1, {}},
      {0, {0, KeyCode::Right, Modifier::Command}, false, 0, {}},
      {0, {0, KeyCode::Right, Modifier::Shift}, false, 0, {}},
      {0, {0, KeyCode::Tab, Modifier::Alternate}, false, 0, {}},
      {0, {0, KeyCode::Return, 0}, false, 0, {}},
      {0, {'a', 0, 0}, false, 0, {}},
  };
  for (const auto& c : cases) {
    attach();
    host->calls.clear();
    for (int i = 0; i <= c.focusBefore; ++i) view->OnKey({0, KeyCode::Tab, 0}, true);
    ASSERT_EQ(controls().focus, c.focusBefore);
    EXPECT_EQ(view->OnKey(c.key, true), c.handled) << c.key.Code << "/" << c.key.Modifiers;
    EXPECT_EQ(view->OnKey(c.key, false), c.handled);
    EXPECT_EQ(controls().focus, c.focusAfter) << c.key.Code << "/" << c.key.Modifiers;
    EXPECT_EQ(host->calls, c.expected) << c.key.Code << "/" << c.key.Modifiers;
    hostSets(kDelayLength, 0.1);
    hostSets(kDryMix, 0);
  }
  view->Remove();
  EXPECT_FALSE(view->OnKey({0, KeyCode::Tab, 0}, true));
}

TEST_F(ScrollbarTest, SwitchingBarsDuringAPressClosesTheFirstGesture) {
  sim::mouseDown(window, 8, 16);  // the delay's left arrow: its gesture stays open
  view->OnKey({0, KeyCode::Tab, 0}, true);
  view->OnKey({0, KeyCode::Right, 0}, true);
  sim::mouseUp(window, 8, 16);
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.09999), end(0), begin(1),
                                               perform(1, 0.001), end(1)}));
}

// Attach happened on a tick boundary; presses come 10 ms after one, so no step time ever
// coincides with a tick.
TEST_F(ScrollbarTest, AutoRepeatStepsAfter200msThenEvery50msWhileHeld) {
  run(10);
  sim::mouseDown(window, 10, 16);
  const struct {
    int runMs;
    int steps;
  } timeline[] = {{190, 1}, {20, 2},  // due at 210 ms, the tick at 220 takes it
                  {40, 2},  {20, 3},  // then 50 ms from that step: due 270, tick 280
                  {40, 3},  {20, 4}, {60, 5}};
  for (const auto& t : timeline) {
    run(t.runMs);
    EXPECT_EQ(readouts()[0].position, 10000 - t.steps);
  }
  sim::mouseDragged(window, 100, 16);  // off the arrow: the repeat pauses
  run(200);
  EXPECT_EQ(readouts()[0].position, 9995);
  sim::mouseDragged(window, 10, 16);
  run(60);
  EXPECT_EQ(readouts()[0].position, 9994);
  sim::mouseUp(window, 10, 16);
  run(500);
  EXPECT_EQ(readouts()[0].position, 9994);
  ASSERT_EQ(host->calls.size(), 8u);
  EXPECT_EQ(host->calls.front(), begin(0));
  EXPECT_EQ(host->calls.back(), end(0));
}

TEST_F(ScrollbarTest, HoldingOnTheTrackPagesTheThumbUpToThePointer) {
  run(10);
  sim::mouseDown(window, 60, 60);  // the dry bar, right of its thumb at 25 … 41
  run(10000);
  // At 80 the thumb lies at 44 … 60, under the pointer.
  EXPECT_EQ(readouts()[1].position, 80);
  sim::mouseUp(window, 60, 60);
  EXPECT_EQ(host->calls.size(), 82u);
  EXPECT_EQ(host->calls.back(), end(1));
}

}  // namespace
}  // namespace larkspan
