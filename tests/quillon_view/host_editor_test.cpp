// Quillon's editor through the built bundle on the simulated platform, opened and driven as a
// host does: the host's own calls (createView, attached, onKeyDown, removed, release) and the
// window's mouse and key events, with the gestures the host's component handler recorded.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "quillon_view.h"
#include "sim/macos/driver.h"
#include "sim/macos/runtime.h"

namespace quillonview {
namespace {

namespace sim = kestle::sim;

constexpr int16 kTab = 2, kRight = 13, kCommand = 4;

class HostEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = sim::createWindow(301, 146, false);
    sim::makeKeyWindow(window);
    host.emplace();
    // The instance may keep a timer of its own; the editor's comes on top.
    instanceTimers = sim::scheduledTimers();
    ASSERT_TRUE(host->createView());
    ASSERT_EQ(host->view->attached(sim::hostView(window), kPlatformTypeNSView), kResultOk);
    EXPECT_EQ(sim::scheduledTimers(), instanceTimers + 1);
  }
  void TearDown() override {
    host.reset();
    sim::closeWindow(window);
    EXPECT_EQ(sim::scheduledTimers(), 0u);
  }
  id surface() const { return sim::subviews(sim::subviews(sim::hostView(window)).at(0)).at(0); }
  double value(Vst::ParamID id) const { return host->controller()->getParamNormalized(id); }

  std::optional<QuillonHost> host;
  size_t instanceTimers = 0;
  id window = nullptr;
};

TEST(QuillonView, TheFullClassAnswersAFixedNSViewAndX11EditorAndTheHeadlessClassNone) {
  QuillonHost full;
  ASSERT_TRUE(full.createView());
  EXPECT_EQ(full.view->isPlatformTypeSupported(kPlatformTypeNSView), kResultTrue);
  EXPECT_EQ(full.view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  ViewRect rect;
  ASSERT_EQ(full.view->getSize(&rect), kResultOk);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 301);
  EXPECT_EQ(rect.bottom, 146);
  EXPECT_EQ(full.view->canResize(), kResultFalse);
  ViewRect other{0, 0, 302, 146};
  EXPECT_EQ(full.view->onSize(&other), kResultFalse);
  void* scale = nullptr;
  EXPECT_EQ(full.view->queryInterface(IPlugViewContentScaleSupport::iid, &scale), kNoInterface);
  EXPECT_EQ(full.controller()->createView("preview"), nullptr);

  QuillonHost headless(KESTLE_LARKSPAN_BUNDLE, true);
  EXPECT_EQ(headless.controller()->createView("editor"), nullptr);
}

TEST_F(HostEditorTest, KeysFromTheHostAndFromTheWindowMakeCompleteGestures) {
  EXPECT_EQ(host->view->onKeyDown(0, kTab, 0), kResultTrue);
  EXPECT_EQ(host->view->onKeyUp(0, kTab, 0), kResultTrue);
  EXPECT_EQ(host->view->onKeyDown(0, kRight, 0), kResultTrue);
  EXPECT_EQ(host->view->onKeyUp(0, kRight, 0), kResultTrue);
  EXPECT_EQ(host->view->onKeyDown(0, kRight, kCommand), kResultFalse);
  sim::send<BOOL, id>(window, "makeFirstResponder:", surface());
  sim::keyDown(window, u"\uF703");
  sim::keyUp(window, u"\uF703");
  sim::keyDown(window, u"\uF703", sim::kCommandKeyMask);  // goes on to the host
  EXPECT_EQ(sim::unhandledEvents(window), std::vector<std::string>{"keyDown:"});
  EXPECT_EQ(host->edits(), (std::vector<edit>{{'b', 0, 0}, {'p', 0, 0.10001}, {'e', 0, 0},
                                             {'b', 0, 0}, {'p', 0, 0.10002}, {'e', 0, 0}}));
  EXPECT_EQ(value(0), 0.10002);
}

TEST_F(HostEditorTest, ADragIsOneBeginSeveralPerformsAndOneEnd) {
  host->controller()->setParamNormalized(0, 0);
  sim::runMainLoop(0.04);  // the readout follows on the next tick
  sim::mouseDown(window, 30, 16);
  for (int x : {40, 45, 50}) sim::mouseDragged(window, x, 16);
  sim::mouseUp(window, 50, 16);
  EXPECT_EQ(host->edits(), (std::vector<edit>{{'b', 0, 0}, {'p', 0, 0.04274}, {'p', 0, 0.0641},
                                             {'p', 0, 0.08547}, {'e', 0, 0}}));
}

TEST_F(HostEditorTest, SwitchingBarsClosesTheFirstGesture) {
  sim::mouseDown(window, 8, 16);
  EXPECT_EQ(host->view->onKeyDown(0, kTab, 0), kResultTrue);
  EXPECT_EQ(host->view->onKeyDown(0, kRight, 0), kResultTrue);
  sim::mouseUp(window, 8, 16);
  EXPECT_EQ(host->edits(), (std::vector<edit>{{'b', 0, 0}, {'p', 0, 0.09999}, {'e', 0, 0},
                                             {'b', 1, 0}, {'p', 1, 0.001}, {'e', 1, 0}}));
}

TEST_F(HostEditorTest, RemovalDuringAGestureEndsItOnce) {
  sim::mouseDown(window, 8, 16);
  EXPECT_EQ(host->view->removed(), kResultOk);
  sim::mouseUp(window, 8, 16);
  EXPECT_EQ(host->edits(), (std::vector<edit>{{'b', 0, 0}, {'p', 0, 0.09999}, {'e', 0, 0}}));
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), instanceTimers);
}

TEST_F(HostEditorTest, AnotherWindowBecomingKeyEndsADrag) {
  id other = sim::createWindow(100, 100, false);
  host->controller()->setParamNormalized(0, 0);
  sim::runMainLoop(0.04);
  sim::mouseDown(window, 30, 16);  // the delay thumb at 25 … 41
  sim::mouseDragged(window, 40, 16);
  sim::makeKeyWindow(other);
  sim::mouseDragged(window, 50, 16);
  sim::mouseUp(window, 50, 16);
  EXPECT_EQ(host->edits(), (std::vector<edit>{{'b', 0, 0}, {'p', 0, 0.04274}, {'e', 0, 0}}));
  sim::closeWindow(other);
}

// The editor's ticks come every 20 ms from the attach; the press lands 10 ms after one.
TEST_F(HostEditorTest, AutoRepeatStepsAt200msAndThenEvery50msWhileHeld) {
  sim::runMainLoop(0.01);
  sim::mouseDown(window, 292, 16);
  std::vector<int> performsAtMs;
  for (int ms = 10; ms <= 420; ms += 10) {
    const size_t before = host->edits().size();
    sim::runMainLoop(0.01);
    if (host->edits().size() > before) performsAtMs.push_back(ms + 10);
  }
  sim::mouseUp(window, 292, 16);
  // First step at the press; then the first tick at or after 210 ms; then 50 ms after each step.
  EXPECT_EQ(performsAtMs, (std::vector<int>{220, 280, 340, 400}));
  EXPECT_EQ(host->edits().size(), 7u);
  EXPECT_EQ(value(0), 0.10005);
}

TEST_F(HostEditorTest, AValueTheHostSetsIsDrawnOnTheNextTick) {
  host->controller()->setParamNormalized(0, 1.0);
  host->controller()->setParamNormalized(2, 0.5);
  sim::runMainLoop(0.04);
  sim::Bitmap b = sim::render(window);
  ASSERT_FALSE(sim::writePng(b, std::string(KESTLE_TEST_OUTPUT_DIR) + "/host_editor.png"));
  const sim::Rgba edge{174, 174, 174, 255}, panel{245, 245, 245, 255};
  EXPECT_EQ(b.pixel(259, 16), edge);  // delay thumb at 259 … 275
  EXPECT_EQ(b.pixel(258, 16), panel);
  EXPECT_EQ(b.pixel(142, 109), edge);  // wet at 50 %: offset 117
  EXPECT_EQ(b.pixel(141, 109), panel);
}

TEST_F(HostEditorTest, ReleasingTheAttachedViewRemovesTheEditor) {
  sim::mouseDown(window, 8, 16);
  host->view.reset();
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), instanceTimers);
  EXPECT_EQ(sim::danglingObservers(), 0);
  EXPECT_EQ(host->edits().back(), (edit{'e', 0, 0}));
}

// AppKit runs only on the main thread: a host that calls removed() elsewhere is refused and the
// editor stays as it was.
TEST_F(HostEditorTest, RemovedOffTheMainThreadIsRefusedAndTheEditorStaysOpen) {
  tresult offMain = kResultOk;
  std::thread([&] { offMain = host->view->removed(); }).join();
  EXPECT_EQ(offMain, kResultFalse);
  EXPECT_EQ(sim::subviews(sim::hostView(window)).size(), 1u);
  EXPECT_EQ(sim::scheduledTimers(), instanceTimers + 1);
  EXPECT_EQ(host->view->onKeyDown(0, kTab, 0), kResultTrue);
  EXPECT_EQ(host->view->removed(), kResultOk);
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), instanceTimers);
}

// The host's other calls that reach the native views are refused off the main thread as well.
TEST_F(HostEditorTest, SizeKeyAndFocusCallsOffTheMainThreadAreRefused) {
  ViewRect same{0, 0, 301, 146};
  std::vector<tresult> answers;
  std::thread([&] {
    answers = {host->view->onSize(&same), host->view->onKeyDown(0, kTab, 0),
               host->view->onKeyUp(0, kTab, 0), host->view->onFocus(false),
               host->view->attached(sim::hostView(window), kPlatformTypeNSView)};
  }).join();
  EXPECT_EQ(answers, std::vector<tresult>(5, kResultFalse));
  EXPECT_TRUE(host->edits().empty());
  EXPECT_EQ(host->view->onSize(&same), kResultOk);
}

// A final release on another thread cannot remove the editor there: the removal waits for the
// main thread's run loop, and then happens exactly as a release on the main thread would do it.
TEST_F(HostEditorTest, AFinalReleaseOffTheMainThreadRemovesTheEditorOnTheMainThread) {
  sim::mouseDown(window, 8, 16);
  std::thread([&] { host->view.reset(); }).join();
  EXPECT_EQ(sim::subviews(sim::hostView(window)).size(), 1u);
  EXPECT_EQ(host->edits().back(), (edit{'p', 0, 0.09999}));
  sim::runMainLoop(0.01);
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), instanceTimers);
  EXPECT_EQ(sim::danglingObservers(), 0);
  EXPECT_EQ(host->edits().back(), (edit{'e', 0, 0}));
}

// The same when the host lets the whole instance go on that thread right after the view.
TEST_F(HostEditorTest, AnInstanceReleasedOffTheMainThreadWithItsViewLeavesNothingBehind) {
  std::thread([&] { host.reset(); }).join();
  EXPECT_EQ(sim::subviews(sim::hostView(window)).size(), 1u);
  sim::runMainLoop(0.01);
  EXPECT_TRUE(sim::subviews(sim::hostView(window)).empty());
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  EXPECT_EQ(sim::danglingObservers(), 0);
}

// The surface class outlives every editor and its methods live in the module: once it exists the
// module stays loaded, so a host that unloads and reloads the bundle attaches again.
TEST(QuillonView, AHostThatUnloadsAndReloadsTheModuleAttachesAgain) {
  for (int round = 0; round < 2; ++round) {
    id window = sim::createWindow(301, 146, false);
    {
      QuillonHost host;
      ASSERT_TRUE(host.createView());
      EXPECT_EQ(host.view->attached(sim::hostView(window), kPlatformTypeNSView), kResultOk)
          << round;
      sim::mouseDown(window, 292, 16);
      sim::mouseUp(window, 292, 16);
      EXPECT_EQ(host.edits().size(), 3u) << round;
    }
    sim::closeWindow(window);
  }
}

TEST_F(HostEditorTest, ASecondLoadedCopyOfTheModuleHasASurfaceClassOfItsOwn) {
  namespace fs = std::filesystem;
  // Suites of several builds may run at once.
  const fs::path folder =
      fs::path(testing::TempDir()) / ("quillon_view_copy_" + std::to_string(getpid()));
  const fs::path copy = folder / "Larkspan.vst3";
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy(KESTLE_LARKSPAN_BUNDLE, copy, fs::copy_options::recursive);
  {
    QuillonHost second(copy.string());
    ASSERT_TRUE(second.createView());
    id otherWindow = sim::createWindow(301, 146, false);
    ASSERT_EQ(second.view->attached(sim::hostView(otherWindow), kPlatformTypeNSView), kResultOk);
    id otherSurface = sim::subviews(sim::subviews(sim::hostView(otherWindow)).at(0)).at(0);
    const std::string mine = class_getName(surface()->isa);
    const std::string theirs = class_getName(otherSurface->isa);
    EXPECT_EQ(mine.rfind("KestleLarkspanSurface_0x", 0), 0u);
    EXPECT_EQ(theirs.rfind("KestleLarkspanSurface_0x", 0), 0u);
    EXPECT_NE(mine, theirs);
    second.view.reset();
    sim::closeWindow(otherWindow);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quillonview
