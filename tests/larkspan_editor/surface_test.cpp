// The surface on the simulated platform: its class, keys through the responder chain, first
// mouse, and the losses of focus (first responder, key window, another window) that end a press.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "editor_fixture.h"
#include "sim/macos/runtime.h"

namespace larkspan {
namespace {

using SurfaceTest = EditorTest;

// A null responder leaves the window without a chosen one, which is how the focus test makes the
// surface resign. The BOOL answer is dropped.
void makeFirstResponder(id window, id responder) {
  sim::send<BOOL, id>(window, "makeFirstResponder:", responder);
}

// Key-down and key-up are counted separately, so a full keystroke that nobody takes adds two.
// Other unhandled events in the window's list are ignored.
size_t unhandledKeys(id window) {
  std::vector<std::string> events = sim::unhandledEvents(window);
  return std::count_if(events.begin(), events.end(),
                       [](const std::string& e) { return e == "keyDown:" || e == "keyUp:"; });
}

TEST_F(SurfaceTest, TheSurfaceIsAFlippedOpaqueNSViewOfItsOwnClass) {
  id surface = surfaceView();
  ASSERT_NE(surface, nullptr);
  Class cls = surface->isa;
  // rfind with position 0 can match only at the very start, so this checks the prefix and leaves
  // whatever follows 0x open.
  EXPECT_EQ(std::string(class_getName(cls)).rfind("KestleLarkspanSurface_0x", 0), 0u);
  EXPECT_EQ(class_getSuperclass(cls), objc_getClass("NSView"));
  for (const char* fixed : {"isOpaque", "isFlipped", "acceptsFirstResponder"}) {
    EXPECT_EQ(sim::send<BOOL>(surface, fixed), 1) << fixed;
  }
  EXPECT_EQ(sim::frameOf(surface).size.width, 301);
  EXPECT_EQ(sim::frameOf(surface).size.height, 146);
  // Another editor's surface is of the same class.
  delayEditorView other(p, {});
  id host = sim::hostView(window);
  ASSERT_FALSE(other.Attach("NSView", reinterpret_cast<uintptr_t>(host)));
  // The fixture's editor already fills place 0 of the host view, so the second editor's view is at
  // 1, and its first subview is the surface.
  EXPECT_EQ(sim::subviews(sim::subviews(host).at(1)).at(0)->isa, cls);
}

TEST_F(SurfaceTest, MappedKeysDriveTheControlsAndEverythingElseTravelsUp) {
  makeFirstResponder(window, surfaceView());
  const struct {
    std::u16string characters;
    uint64_t flags;
    bool passedUp;
    int focus;
    std::vector<gesture> gestures;
  } cases[] = {
      {u"\uF703", 0, true, -1, {}},  // right arrow with no focus
      {u"\t", 0, false, 0, {}},
      {u"\uF703", sim::kCommandKeyMask, true, 0, {}},
      {u"\uF703", sim::kControlKeyMask, true, 0, {}},
      {u"\uF703", sim::kOptionKeyMask, true, 0, {}},
      {u"\uF703", sim::kShiftKeyMask, true, 0, {}},  // shift goes only with tab
      {u"a", 0, true, 0, {}},
      {u"\uF703\uF703", 0, true, 0, {}},  // more than one character
      {u"\uF703", 0, false, 0, {begin(0), perform(0, 0.10001), end(0)}},
      {u"\uF701", 0, false, 0, {begin(0), perform(0, 0.10002), end(0)}},   // down
      {u"\uF700", 0, false, 0, {begin(0), perform(0, 0.10001), end(0)}},   // up
      {u"\uF702", 0, false, 0, {begin(0), perform(0, 0.1), end(0)}},       // left
      {u"\uF72B", 0, false, 0, {begin(0), perform(0, 1), end(0)}},         // end
      {u"\uF729", 0, false, 0, {begin(0), perform(0, 0), end(0)}},         // home
      {u"\uF72D", 0, false, 0, {begin(0), perform(0, 0.00001), end(0)}},   // page down
      {u"\uF72C", 0, false, 0, {begin(0), perform(0, 0), end(0)}},         // page up
      {u"\u0019", sim::kShiftKeyMask, false, 2, {}},  // back-tab
      {u"\t", sim::kShiftKeyMask, false, 1, {}},
      {u"\t", 0, false, 2, {}},
  };
  // The rows run in order on one editor that is never reattached, so focus and delay carry over:
  // right and down take 0.1 to 0.10002, up and left bring it back to 0.1, then end, home, page
  // down and page up give 1, 0, 0.00001 and 0. Moving or inserting a row changes what the later
  // ones must expect.
  for (const auto& c : cases) {
    host->calls.clear();
    const size_t before = unhandledKeys(window);
    sim::keyDown(window, c.characters, c.flags);
    sim::keyUp(window, c.characters, c.flags);
    // A key must go the same way on press and release: both events are passed up, or neither is.
    EXPECT_EQ(unhandledKeys(window) - before, c.passedUp ? 2u : 0u) << int(c.characters[0]);
    EXPECT_EQ(controls().focus, c.focus) << int(c.characters[0]);
    EXPECT_EQ(host->calls, c.gestures) << int(c.characters[0]);
  }
}

TEST_F(SurfaceTest, AClickInAWindowThatIsNotKeyIsTakenAndMakesTheSurfaceFirstResponder) {
  id other = sim::createWindow(kEditorWidth, kEditorHeight, false);
  // Takes key status away from the fixture's window, so that the press below arrives in a window
  // that is not key.
  sim::makeKeyWindow(other);
  sim::mouseDown(window, 292, 16);
  EXPECT_TRUE(sim::isKeyWindow(window));
  EXPECT_EQ(sim::firstResponder(window), surfaceView());
  sim::mouseUp(window, 292, 16);
  // The click that activates the window also works the right arrow: one step of 0.00001 from 0.1.
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.10001), end(0)}));
  sim::closeWindow(other);
}

TEST_F(SurfaceTest, LosingFocusEndsADragAndDropsTheKeyboardFocus) {
  id other = sim::createWindow(kEditorWidth, kEditorHeight, false);
  const struct {
    const char* loss;
    std::function<void()> lose;
  } cases[] = {
      {"another window becomes key", [&] { sim::makeKeyWindow(other); }},
      {"first responder resigned", [&] { makeFirstResponder(window, nullptr); }},
      {"the host's focus call", [&] { view->OnFocus(false); }},
      {"moved to another window",
       [&] {
         sim::send<void, id>(sim::send<id>(other, "contentView"), "addSubview:",
                             sim::hostView(window));
       }},
  };
  // The move to another window has to stay the last case, because it takes the host view out of
  // the window that the other cases press in.
  for (const auto& c : cases) {
    sim::makeKeyWindow(window);
    // At 0 the thumb covers 25 … 41, so the press at 30 takes it, and 10 points of drag give (10 ×
    // 100000 + 117) ÷ 234 = 4274, that is 0.04274.
    hostSets(kDelayLength, 0);
    attach();
    host->calls.clear();
    sim::mouseDown(window, 30, 16);
    sim::mouseDragged(window, 40, 16);
    c.lose();
    EXPECT_EQ(controls().pressed, -1) << c.loss;
    EXPECT_EQ(controls().focus, -1) << c.loss;
    sim::mouseDragged(window, 50, 16);
    sim::mouseUp(window, 50, 16);
    // The single end comes from the loss itself; the drag to 50 and the release after it add
    // nothing.
    EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.04274), end(0)})) << c.loss;
  }
  // In its new window the surface follows that window's key status.
  view->OnFocus(true);
  hostSets(kDelayLength, 0);
  sim::makeKeyWindow(other);
  host->calls.clear();
  sim::mouseDown(other, 30, 16);
  sim::mouseDragged(other, 40, 16);
  // Here the other window loses key status, and that alone must close the gesture, as no release
  // is sent.
  sim::makeKeyWindow(window);
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.04274), end(0)}));
  // The editor goes before the window that now holds its host view.
  editorView.reset();
  sim::closeWindow(other);
}

TEST_F(SurfaceTest, AFailureInsideACallbackIsLoggedAndTheEditorCarriesOn) {
  host->onPerform = [] { throw std::runtime_error("host gone wild"); };
  testing::internal::CaptureStderr();
  sim::mouseDown(window, 292, 16);
  const std::string log = testing::internal::GetCapturedStderr();
  // The next line skips the first 20 characters of the log line and compares the rest; substr
  // would throw on a shorter log.
  ASSERT_GT(log.size(), 20u);
  EXPECT_EQ(log.substr(20), "Larkspan Cocoa callback: host gone wild\n");
  sim::mouseUp(window, 292, 16);
  EXPECT_TRUE(view->OnKey({0, kestle::editor::KeyCode::Right, 0}, true));
  // The exception costs neither the value nor the gesture: the release still sends its end, and
  // the key then steps on from 0.10001 to 0.10002.
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.10001), end(0), begin(0),
                                               perform(0, 0.10002), end(0)}));
}

TEST_F(SurfaceTest, EventsReachingASurfaceWhoseEditorWasRemovedDoNothing) {
  // The test's own reference keeps the surface alive after Remove, so that it can be put back and
  // sent events; the release at the end balances it.
  id surface = sim::retain(surfaceView());
  view->Remove();
  sim::send<void, id>(sim::hostView(window), "addSubview:", surface);
  makeFirstResponder(window, surface);
  sim::mouseDown(window, 292, 16);
  sim::mouseDragged(window, 200, 16);
  sim::mouseUp(window, 292, 16);
  sim::keyDown(window, u"\t");
  EXPECT_TRUE(host->calls.empty());
  // Only a key-down was sent, so one unhandled event shows that the tab was passed up.
  EXPECT_EQ(unhandledKeys(window), 1u);
  sim::Bitmap b = render();  // drawing without a surface record paints nothing
  EXPECT_EQ(b.pixel(150, 70), (sim::Rgba{236, 236, 236, 255}));
  sim::send<void>(surface, "removeFromSuperview");
  sim::release(surface);
}

}  // namespace
}  // namespace larkspan
