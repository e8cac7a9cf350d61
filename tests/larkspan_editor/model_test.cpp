// The editor's readouts and edit gestures, driven through its EditorView and EditorInput.
#include <gtest/gtest.h>

#include "editor_fixture.h"
#include "sim/macos/runtime.h"

namespace larkspan {
namespace {

using kestle::editor::EditorKey;
using kestle::editor::EditorSize;
namespace KeyCode = kestle::editor::KeyCode;
namespace Modifier = kestle::editor::Modifier;

using ReadoutTest = EditorTest;

TEST_F(ReadoutTest, MixReadoutsStayFixedUntilTheirParameterIsWrittenAfterTheAttach) {
  // Writes made before the attach do not count: after it the dry and wet readouts still show 0 and
  // 1000, not 500.
  hostSets(kDryMix, 0.5);
  hostSets(kWetMix, 0.5);
  attach();
  editorReadouts r = readouts();
  EXPECT_EQ(r[0], (editorReadout{10000, "Delay: 10.0 ms"}));
  EXPECT_EQ(r[1], (editorReadout{0, "Dry Mix: 0 %"}));
  EXPECT_EQ(r[2], (editorReadout{1000, "Wet Mix: 100 %"}));
  // The parameter already holds 0.5. The readout moves all the same, because it waits for a write
  // and not for a change of value, and the wet one stays fixed until its own write.
  hostSets(kDryMix, 0.5);
  r = readouts();
  EXPECT_EQ(r[1], (editorReadout{500, "Dry Mix: 50 %"}));
  EXPECT_EQ(r[2], (editorReadout{1000, "Wet Mix: 100 %"}));
  hostSets(kWetMix, 0.5);
  EXPECT_EQ(readouts()[2], (editorReadout{500, "Wet Mix: 50 %"}));
}

TEST_F(ReadoutTest, PositionsAndLabelsFollowTheSinglePrecisionValues) {
  // These two writes release the fixed mix readouts, so the cases below see the real values.
  hostSets(kDryMix, 0);
  hostSets(kWetMix, 0);
  // Delay positions are the normalized value times 100000 and mix positions times 1000: 0.1234
  // gives 12340, and 0.0075 gives 7.5, which rounds to the even 8. Delay labels keep one decimal,
  // while the mix labels drop trailing zeros, as in 12.5 against 100.
  const struct {
    uint32_t id;
    double normalized;
    editorReadout expected;
  } cases[] = {
      {kDelayLength, 0.1234, {12340, "Delay: 12.3 ms"}},
      {kDelayLength, 1.0, {100000, "Delay: 100.0 ms"}},
      {kDelayLength, 0.0, {0, "Delay: 0.0 ms"}},
      {kDelayLength, 0.0125, {1250, "Delay: 1.2 ms"}},  // 1.25 ms: ties to even
      {kDelayLength, 0.0135, {1350, "Delay: 1.4 ms"}},
      {kDryMix, 1.0 / 3, {333, "Dry Mix: 33.3 %"}},
      {kDryMix, 0.125, {125, "Dry Mix: 12.5 %"}},
      {kDryMix, 1.0, {1000, "Dry Mix: 100 %"}},
      {kWetMix, 0.00000001, {0, "Wet Mix: 1e-06 %"}},
      {kWetMix, 0.0025, {2, "Wet Mix: 0.25 %"}},  // position 2.5: ties to even
      {kWetMix, 0.0075, {8, "Wet Mix: 0.75 %"}},
  };
  for (const auto& c : cases) {
    hostSets(c.id, c.normalized);
    EXPECT_EQ(readouts()[c.id], c.expected) << c.normalized;
  }
}

using GestureTest = EditorTest;

// Tab focuses the delay bar without a gesture, and releases are taken but edit nothing. Each Right
// press moves one position, 10000 to 10001 and then 10002, which divided by 100000 gives the
// performed 0.10001 and 0.10002.
TEST_F(GestureTest, EachKeyPressIsOneCompleteGesture) {
  EditorKey tab{0, KeyCode::Tab, 0}, right{0, KeyCode::Right, 0};
  EXPECT_TRUE(view->OnKey(tab, true));
  EXPECT_TRUE(view->OnKey(tab, false));
  EXPECT_TRUE(view->OnKey(right, true));
  EXPECT_TRUE(view->OnKey(right, false));
  EXPECT_TRUE(view->OnKey(right, true));
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.10001), end(0), begin(0),
                                               perform(0, 0.10002), end(0)}));
  EXPECT_EQ(readouts()[0].position, 10002);
}

TEST_F(GestureTest, AnEditToTheValueTheParameterHasMakesNoGesture) {
  hostSets(kDelayLength, 0.0);
  EXPECT_TRUE(view->OnKey({0, KeyCode::Tab, 0}, true));
  EXPECT_TRUE(view->OnKey({0, KeyCode::Home, 0}, true));
  // 0.999999999 and 1 are the same single-precision value.
  hostSets(kDelayLength, 0.999999999);
  EXPECT_TRUE(view->OnKey({0, KeyCode::End, 0}, true));
  EXPECT_TRUE(view->OnKey({0, KeyCode::Left, 0}, true));
  // Home at 0 and End at a value equal to 1 left no trace. Only Left made a gesture, from position
  // 100000 to 99999.
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 0.99999), end(0)}));
}

TEST_F(GestureTest, ARefusedBeginAbandonsTheEdit) {
  host->refuseBegin = true;
  view->OnKey({0, KeyCode::Tab, 0}, true);
  view->OnKey({0, KeyCode::End, 0}, true);
  // The refused begin is recorded, but neither a perform nor an end follows it. The parameter
  // keeps its default 0.1, and an editID of -1 means that no edit is open.
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0)}));
  EXPECT_DOUBLE_EQ(value(kDelayLength), 0.1);
  EXPECT_EQ(controls().editID, -1);
}

// Removal during begin skips the perform but still sends the end that the begin calls for. During
// perform the end follows once, and during end no second one is sent.
TEST_F(GestureTest, RemovalFromInsideEachNotificationEndsTheGestureOnce) {
  const struct {
    const char* during;
    std::function<void()> recordingGestures::*hook;
    std::vector<gesture> expected;
  } cases[] = {
      {"begin", &recordingGestures::onBegin, {begin(0), end(0)}},
      {"perform", &recordingGestures::onPerform, {begin(0), perform(0, 1), end(0)}},
      {"end", &recordingGestures::onEnd, {begin(0), perform(0, 1), end(0)}},
  };
  for (const auto& c : cases) {
    // The previous case removed the view, so each case starts with a new one and an empty record.
    attach();
    host->calls.clear();
    view->OnKey({0, KeyCode::Tab, 0}, true);
    (host.get()->*c.hook) = [this] { view->Remove(); };
    view->OnKey({0, KeyCode::End, 0}, true);
    EXPECT_EQ(host->calls, c.expected) << c.during;
    EXPECT_EQ(surfaceView(), nullptr) << c.during;
    EXPECT_EQ(controls().editID, -1) << c.during;
    // Drops a hook that a failed case left unrun, so it cannot fire in the next one.
    host->onBegin = host->onPerform = host->onEnd = nullptr;
    // A perform leaves the delay at 1, where End would make no gesture, so the next case needs
    // another starting value.
    hostSets(kDelayLength, 0.1);
  }
}

TEST_F(GestureTest, InputDuringANotificationIsIgnored) {
  // Starts as true so that the check below also fails if the hook never runs.
  bool nested = true;
  host->onPerform = [&] { nested = view->OnKey({0, KeyCode::Right, 0}, true); };
  view->OnKey({0, KeyCode::Tab, 0}, true);
  view->OnKey({0, KeyCode::End, 0}, true);
  EXPECT_FALSE(nested);
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 1), end(0)}));
}

TEST_F(GestureTest, TheHostDroppingTheViewInsideAGestureFreesNothingInUse) {
  view->OnKey({0, KeyCode::Tab, 0}, true);
  // Destroys the view while its own OnKey is still on the stack. The call must still send the end
  // and return true. Afterwards view and input both dangle, so the checks use only the host's
  // record and the window.
  host->onPerform = [this] { editorView.reset(); };
  kestle::editor::EditorInput* input = view;
  EXPECT_TRUE(input->OnKey({0, KeyCode::End, 0}, true));
  EXPECT_EQ(host->calls, (std::vector<gesture>{begin(0), perform(0, 1), end(0)}));
  EXPECT_EQ(surfaceView(), nullptr);
}

using LifecycleTest = EditorTest;

TEST_F(LifecycleTest, TheViewIsFixedAtItsSizeAndSpeaksNSViewAndX11) {
  EXPECT_EQ(view->InitialSize(), (EditorSize{301, 146}));
  EXPECT_TRUE(view->SupportsPlatform("NSView"));
  EXPECT_TRUE(view->SupportsPlatform("X11EmbedWindowID"));
  // Near misses in case or with a trailing space show that platform names are compared exactly.
  for (const char* other :
       {"HWND", "X11EmbedWindowID ", "x11embedwindowid", "NSView ", "nsview", ""}) {
    EXPECT_FALSE(view->SupportsPlatform(other)) << other;
  }
  // Without these interfaces the host is offered neither resizing nor scaling.
  EXPECT_EQ(dynamic_cast<kestle::editor::ResizableEditor*>(editorView.get()), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::editor::ScalableEditor*>(editorView.get()), nullptr);
  EXPECT_FALSE(view->OnWheel(1));

  id container = sim::subviews(sim::hostView(window)).at(0);
  // Any size but the fixed one is refused and leaves the container alone, while the size it
  // already has is accepted. Both answers stay the same after the removal below.
  EXPECT_EQ(view->Resize({302, 146}), errFixedSize);
  EXPECT_EQ(sim::frameOf(container).size.width, 301);
  EXPECT_FALSE(view->Resize({301, 146}));
  view->Remove();
  EXPECT_FALSE(view->Resize({301, 146}));
  EXPECT_EQ(view->Resize({301, 145}), errFixedSize);
}

TEST_F(LifecycleTest, AttachRefusesOtherPlatformsNoParentAndASecondAttach) {
  uintptr_t parent = reinterpret_cast<uintptr_t>(sim::hostView(window));
  // SetUp has already attached the view, so this is the second attach. The ones after the removal
  // fail on the platform name and on the null parent.
  EXPECT_EQ(view->Attach("NSView", parent), errInvalidAttachment);
  view->Remove();
  EXPECT_EQ(view->Attach("HWND", parent), errInvalidAttachment);
  EXPECT_EQ(view->Attach("NSView", 0), errInvalidAttachment);
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  // Removed, the editor attaches again, with its readouts taken afresh.
  hostSets(kWetMix, 0.25);
  EXPECT_FALSE(view->Attach("NSView", parent));
  // The 0.25 was written before this attach, so the wet readout is back at its fixed 1000 and not
  // at 250.
  EXPECT_EQ(readouts()[2].position, 1000);
  EXPECT_EQ(sim::scheduledTimers(), 1u);
}

TEST_F(LifecycleTest, RemovalTakesViewsTimerAndObserversAway) {
  view->Remove();
  // A second removal must be harmless, since a host may remove the view and then drop it.
  view->Remove();
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  EXPECT_EQ(sim::danglingObservers(), 0);
  // The view is destroyed before the last check, so autoreleases made by its destructor count too.
  editorView.reset();
  EXPECT_EQ(sim::autoreleasesWithoutPool(), 0);
}

TEST(Provider, TheHeadlessClassHasNoEditor) {
  processor headless(true);
  EXPECT_EQ(headless.CreateEditor({}), nullptr);
  processor full(false);
  // An empty context is enough to create the view; only the constructor flag decides whether there
  // is one.
  EXPECT_NE(full.CreateEditor({}), nullptr);
}

}  // namespace
}  // namespace larkspan
