// The editor bridge behind IPlugView: the stored rectangle and the size checks, the attachment
// state machine, input only while attached, scaling, destruction that removes the editor first,
// the host-call trace and the editor's context (edits, dirty mark).
#include <cmath>
#include <limits>

#include "hosting/component_handler.h"
#include "sim/macos/driver.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinInt = std::numeric_limits<int32_t>::min();

// Compares edges, not sizes: (0, 0, 300, 200) and (10, 20, 310, 220) are both 300x200 and still
// differ.
bool same(const ViewRect& a, const ViewRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class EditorBridge : public OpenViewTest {
 protected:
  ViewRect size() {
    ViewRect r;
    EXPECT_EQ(view->getSize(&r), kResultOk);
    return r;
  }
};

// A rectangle is checked first, then its width and height go to the editor, and it is stored once
// the editor has accepted it. A refusal at either step leaves the old rectangle in place.
TEST_F(EditorBridge, OnSizeStoresWhatTheEditorAcceptsAndRefusesBadRectangles) {
  EXPECT_TRUE(same(size(), ViewRect(0, 0, 400, 300)));
  EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);

  struct Case {
    ViewRect rect;
    bool resizeFails;
    tresult answer;
    const char* editorCall;  // null: the editor is not asked
  };
  // Width and height must be positive and fit int32. From -1 to kMaxInt is 2147483648, one too
  // many, while from -2 to kMaxInt - 2 is exactly 2147483647 and passes.
  const Case cases[] = {
      {ViewRect(0, 0, 300, 200), false, kResultOk, "Resize 300x200"},
      {ViewRect(10, 20, 310, 220), false, kResultOk, "Resize 300x200"},
      {ViewRect(300, 0, 100, 200), false, kInvalidArgument, nullptr},         // right < left
      {ViewRect(50, 0, 50, 200), false, kInvalidArgument, nullptr},           // zero width
      {ViewRect(0, 90, 10, 80), false, kInvalidArgument, nullptr},            // bottom < top
      {ViewRect(kMinInt, 0, kMaxInt, 10), false, kInvalidArgument, nullptr},  // beyond int32
      {ViewRect(-1, 0, kMaxInt, 10), false, kInvalidArgument, nullptr},
      {ViewRect(-2, -2, kMaxInt - 2, 8), false, kResultOk, "Resize 2147483647x10"},
      {ViewRect(0, 0, 640, 480), true, kResultFalse, "Resize 640x480"},
  };
  // Follows the last accepted rectangle, so after each refused case getSize must still return the
  // one before it.
  ViewRect stored = size();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                    << "," << c.rect.bottom);
    probe->calls.clear();
    probe->resizeFails = c.resizeFails;
    // onSize takes a pointer to a rectangle it could change, so it gets a copy of the const case.
    ViewRect given = c.rect;
    EXPECT_EQ(view->onSize(&given), c.answer);
    if (c.answer == kResultOk) stored = c.rect;
    EXPECT_TRUE(same(size(), stored));
    EXPECT_EQ(probe->calls,
              c.editorCall ? std::vector<std::string>{c.editorCall} : std::vector<std::string>{});
  }
}

// The proposal's width and height go to the editor, and its answer is added to the unchanged left
// and top. At corner (10, 20) an answer of 640x480 gives right 650 and bottom 500.
TEST_F(EditorBridge, CheckSizeConstraintAsksOnlyResizableEditorsAndKeepsTheCorner) {
  EXPECT_EQ(view->canResize(), kResultOk);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
  struct Case {
    ViewRect rect;
    int32_t width, height;  // what the editor answers; -1 keeps the proposal
    tresult answer;
    ViewRect after;
    const char* editorCall;
  };
  // The editor's answer must be positive and the new edges must fit int32; otherwise the result is
  // kResultFalse and the rectangle stays as given. With left at kMaxInt - 100 a width of 100 just
  // fits and 101 does not. A proposal whose own width exceeds int32 is refused before the editor
  // is asked.
  const Case cases[] = {
      {ViewRect(10, 20, 110, 70), -1, -1, kResultOk, ViewRect(10, 20, 110, 70), "Constrain 100x50"},
      // A zero or negative size is the editor's to judge.
      {ViewRect(10, 20, 10, 20), 640, 480, kResultOk, ViewRect(10, 20, 650, 500), "Constrain 0x0"},
      {ViewRect(10, 20, 5, 0), 640, 480, kResultOk, ViewRect(10, 20, 650, 500), "Constrain -5x-20"},
      {ViewRect(10, 20, 10, 20), -1, -1, kResultFalse, ViewRect(10, 20, 10, 20), "Constrain 0x0"},
      {ViewRect(0, 0, 100, 100), 0, 50, kResultFalse, ViewRect(0, 0, 100, 100),
       "Constrain 100x100"},
      {ViewRect(kMaxInt - 100, 0, kMaxInt, 100), 101, -1, kResultFalse,
       ViewRect(kMaxInt - 100, 0, kMaxInt, 100), "Constrain 100x100"},
      {ViewRect(kMaxInt - 100, 0, kMaxInt, 100), 100, -1, kResultOk,
       ViewRect(kMaxInt - 100, 0, kMaxInt, 100), "Constrain 100x100"},
      {ViewRect(kMinInt, 0, kMaxInt, 10), 5, 5, kInvalidArgument, ViewRect(kMinInt, 0, kMaxInt, 10),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editorCall ? c.editorCall : "no call");
    probe->calls.clear();
    probe->constrainedWidth = c.width;
    probe->constrainedHeight = c.height;
    // The call may rewrite its argument, so each case works on a copy and compares that with the
    // expected outcome.
    ViewRect r = c.rect;
    EXPECT_EQ(view->checkSizeConstraint(&r), c.answer);
    EXPECT_TRUE(same(r, c.after));
    EXPECT_EQ(probe->calls,
              c.editorCall ? std::vector<std::string>{c.editorCall} : std::vector<std::string>{});
  }
  // The constraint never changes the stored rectangle.
  EXPECT_TRUE(same(size(), ViewRect(0, 0, 400, 300)));

  // From here on the view belongs to a class whose editor cannot be resized.
  ASSERT_TRUE(open(viewprobe::kBasicClass));
  view = createView();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->canResize(), kResultFalse);
  ViewRect r(0, 0, 100, 100);
  EXPECT_EQ(view->checkSizeConstraint(&r), kResultFalse);
  // The range check comes before the question of resizing: even this view answers
  // kInvalidArgument, not kResultFalse, to a rectangle that is too wide.
  ViewRect beyond(kMinInt, 0, kMaxInt, 10);
  EXPECT_EQ(view->checkSizeConstraint(&beyond), kInvalidArgument);
}

TEST_F(EditorBridge, AttachOnlyFromDetachedAndRemoveOnlyWhenAttached) {
  EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultOk);
  // The type name must match exactly; another case or a trailing space is enough to refuse it.
  for (const char* other : {"HWND", "NSVIEW", "NSView ", "X11EmbedWindowID"}) {
    EXPECT_EQ(view->isPlatformTypeSupported(other), kResultFalse) << other;
  }
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  probe->clear();

  // Null arguments are rejected before the call is traced, which is why these two are missing from
  // the host calls below.
  EXPECT_EQ(view->attached(nullptr, "NSView"), kInvalidArgument);
  EXPECT_EQ(view->attached(kParent, nullptr), kInvalidArgument);
  EXPECT_EQ(view->attached(kParent, "HWND"), kResultFalse);
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultOk);
  // A second attach is refused by the view itself. The editor's record below shows one Attach
  // before the first Remove.
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultFalse);
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->removed(), kResultFalse);
  // After a proper removal the same view can be attached again.
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultOk);
  EXPECT_EQ(probe->calls,
            (std::vector<std::string>{"Attach NSView 4660", "Remove", "Attach NSView 4660"}));
  // Every attempt past the null checks is traced, refused ones included.
  EXPECT_EQ(probe->hostCalls, (std::vector<std::string>{"IPlugView.attached", "IPlugView.removed",
                                                        "IPlugView.attached", "IPlugView.attached",
                                                        "IPlugView.removed", "IPlugView.removed",
                                                        "IPlugView.attached"}));
}

// An attach can fail by an error or by an exception. Either way the view ends detached and timers
// started on the way are stopped, so the host's run loop keeps no callback into an editor that is
// not open.
TEST_F(EditorBridge, AFailedAttachLeavesTheViewDetachedWithNoTimerRunning) {
  HostFrame host;
  view->setFrame(host.frame.get());
  // Makes the editor start a timer inside Attach, before the failure happens.
  probe->timerInAttach = std::chrono::milliseconds(20);
  struct Case {
    bool fails, throws;
  };
  for (Case c : {Case{true, false}, Case{false, true}}) {
    probe->attachFails = c.fails;
    probe->attachThrows = c.throws;
    testing::internal::CaptureStderr();
    EXPECT_EQ(view->attached(kParent, "NSView"), kResultFalse);
    const std::string log = testing::internal::GetCapturedStderr();
    if (c.throws) {
      // Position zero means that the log begins with this line; more text may follow it.
      EXPECT_EQ(log.rfind("kestle: panic in BridgePlugViewAttach: attach exploded\n", 0), 0u)
          << log;
    } else {
      EXPECT_EQ(log, "");
    }
    EXPECT_EQ(probe->calls.back(), "Attach NSView 4660");
    // The timer the editor started inside Attach was registered and is gone again.
    EXPECT_EQ(host.loop->timerCount(), 0);
    // The editor still holds the stop function of the timer that was ended for it. Clearing the
    // list lets the next case count from zero.
    EXPECT_EQ(probe->stops.size(), 1u);
    probe->stops.clear();
    EXPECT_EQ(view->onKeyDown(u'a', 0, 0), kResultFalse);
    EXPECT_EQ(view->removed(), kResultFalse);
  }
  // With both failures off, the same view attaches and its timer stays registered, so the earlier
  // attempts left nothing in the way.
  probe->attachFails = probe->attachThrows = false;
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultOk);
  EXPECT_EQ(host.loop->timerCount(), 1);
}

TEST_F(EditorBridge, KeysWheelAndFocusReachOnlyAnAttachedInputEditor) {
  using Call = std::function<tresult(IPlugView&)>;
  struct Case {
    Call call;
    const char* editorCall;
  };
  // Arguments reach the editor unchanged, even a lone surrogate: 0xD83D arrives as 55357.
  const Case cases[] = {
      {[](IPlugView& v) { return v.onKeyDown(u'a', 11, 1); }, "Key 97 11 1 down"},
      {[](IPlugView& v) { return v.onKeyUp(0, 16, 12); }, "Key 0 16 12 up"},
      {[](IPlugView& v) { return v.onKeyDown(0xD83D, -1, -1); }, "Key 55357 -1 -1 down"},
      {[](IPlugView& v) { return v.onWheel(1.5f); }, "Wheel 1.500000"},
      {[](IPlugView& v) { return v.onFocus(true); }, "Focus 1"},
      {[](IPlugView& v) { return v.onFocus(false); }, "Focus 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editorCall);
    probe->calls.clear();
    // The editor would accept the input, so the refusal that follows can come only from the view
    // being detached.
    probe->handled = true;
    EXPECT_EQ(c.call(*view), kResultFalse);  // detached
    ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
    EXPECT_EQ(c.call(*view), kResultOk);
    probe->handled = false;
    // Focus has no answer of its own; keys and wheel pass on the editor's.
    const bool isFocus = std::string(c.editorCall).rfind("Focus", 0) == 0;
    // The editor now declines. A key or wheel call passes that on, while focus still reports
    // success.
    EXPECT_EQ(c.call(*view), isFocus ? kResultOk : kResultFalse);
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(c.call(*view), kResultFalse);
    // Four calls were made but two reached the editor, those between Attach and Remove.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Attach NSView 4660", c.editorCall,
                                                      c.editorCall, "Remove"}));
  }

  // The basic class has an editor without input, so even when attached the view answers for it and
  // calls nothing.
  ASSERT_TRUE(open(viewprobe::kBasicClass));
  view = createView();
  ASSERT_TRUE(view);
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  probe->calls.clear();
  for (const Case& c : cases) EXPECT_EQ(c.call(*view), kResultFalse) << c.editorCall;
  EXPECT_TRUE(probe->calls.empty());
}

TEST_F(EditorBridge, ScaleFactorsMustBeFinitePositiveAndTheEditorMayRefuse) {
  void* obj = nullptr;
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, &obj), kResultOk);
  auto support =
      Ref<IPlugViewContentScaleSupport>::adopt(static_cast<IPlugViewContentScaleSupport*>(obj));
  // NaN needs care: every ordered comparison with it is false, so a test for "zero or less" alone
  // would let it through. Negative zero compares equal to zero and is refused with it.
  for (float bad : {0.0f, -1.0f, -0.0f, std::nanf(""), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(support->setContentScaleFactor(bad), kInvalidArgument) << bad;
  }
  EXPECT_TRUE(probe->calls.empty());
  // Detached or attached alike.
  EXPECT_EQ(support->setContentScaleFactor(1.5f), kResultOk);
  probe->scaleFails = true;
  EXPECT_EQ(support->setContentScaleFactor(2.0f), kResultFalse);
  // The refused 2.0 is recorded as well: the editor was asked and said no, whereas the bad values
  // above did not get that far.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Scale 1.500000", "Scale 2.000000"}));
}

TEST_F(EditorBridge, ReleasingAnAttachedViewRemovesTheEditorFirst) {
  HostFrame host;
  view->setFrame(host.frame.get());
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  ASSERT_EQ(probe->startTimer(std::chrono::milliseconds(20)), "");
  ASSERT_EQ(host.loop->timerCount(), 1);
  // Drops the records of attaching, so what follows comes from the release alone.
  probe->clear();
  view.reset();
  // The order matters: Remove has to run while the editor still exists.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Remove", "~editor"}));
  EXPECT_EQ(probe->hostCalls, std::vector<std::string>{"IPlugView.removed"});
  EXPECT_EQ(host.loop->timerCount(), 0);
  // The test holds the one reference left, so the view has given back its own.
  EXPECT_EQ(refCount(host.frame->unknown()), 1);
  EXPECT_EQ(refCount(host.loop->unknown()), 2);  // the test's and the frame's companion

  // A stop function kept from before the release does nothing now.
  const size_t runLoopCalls = host.loop->calls().size();
  for (auto& stop : probe->stops) stop();
  EXPECT_EQ(host.loop->calls().size(), runLoopCalls);
}

// An editor bound to the main thread gets none of the host's calls that would reach it elsewhere;
// the calls that only read the view's record still answer.
TEST_F(EditorBridge, OffTheMainThreadAMainThreadEditorIsNeverCalled) {
  ViewRect r(0, 0, 400, 300);
  probe->offMainThread = true;
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultFalse);
  // Attaching works on the main thread only, so the test goes back there to get an attached view
  // for the calls below.
  probe->offMainThread = false;
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  probe->offMainThread = true;
  probe->clear();
  // A refused removal changes nothing: the view stays attached, and the same call succeeds at the
  // end, back on the main thread.
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(view->onSize(&r), kResultFalse);
  EXPECT_EQ(view->onKeyDown(0, 2, 0), kResultFalse);
  EXPECT_EQ(view->onWheel(1), kResultFalse);
  EXPECT_EQ(view->onFocus(true), kResultFalse);
  auto support = kestle::hosting::queryInterface<IPlugViewContentScaleSupport>(view.get());
  ASSERT_TRUE(support);
  EXPECT_EQ(support->setContentScaleFactor(2.0f), kResultFalse);
  // Covers all the calls since the clear, the refused removal and the scale factor included.
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_TRUE(same(size(), ViewRect(0, 0, 400, 300)));
  EXPECT_EQ(view->canResize(), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultTrue);
  probe->offMainThread = false;
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Remove"});
}

// Released off the main thread, an attached editor is removed, its timers stopped and the editor
// let go on the main thread's next turn of the run loop; a detached one goes at once.
TEST_F(EditorBridge, ReleasedOffTheMainThreadAnAttachedEditorIsRemovedOnTheMainThread) {
  HostFrame host;
  view->setFrame(host.frame.get());
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  ASSERT_EQ(probe->startTimer(std::chrono::milliseconds(20)), "");
  probe->clear();
  probe->offMainThread = true;
  view.reset();
  // The release has returned, yet the editor is untouched: it is still alive and its timer still
  // registered, because both must be dealt with on the main thread.
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_EQ(host.loop->timerCount(), 1);
  EXPECT_EQ(probe->editorsAlive, 1);
  probe->offMainThread = false;
  // One short turn of the loop carries out the waiting work in the usual order, Remove and then
  // the destructor.
  ASSERT_TRUE(kestle::sim::runMainLoop(0.01));
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Remove", "~editor"}));
  EXPECT_EQ(probe->hostCalls, std::vector<std::string>{"IPlugView.removed"});
  EXPECT_EQ(host.loop->timerCount(), 0);
  // The deferred work leaves no timer of its own on the simulated loop.
  EXPECT_EQ(kestle::sim::scheduledTimers(), 0u);
  EXPECT_EQ(probe->editorsAlive, 0);

  view = createView();
  ASSERT_TRUE(view);
  probe->clear();
  probe->offMainThread = true;
  view.reset();
  // This view was not attached, so there is no Remove to run and the editor goes without a turn of
  // the loop.
  EXPECT_EQ(probe->calls, std::vector<std::string>{"~editor"});
  EXPECT_EQ(kestle::sim::scheduledTimers(), 0u);
}

// The view counts as detached even when the editor throws, so a broken Remove cannot block a later
// attach.
TEST_F(EditorBridge, AnEditorThatFailsInsideRemoveStillEndsDetached) {
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  probe->removeThrows = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(view->removed(), kResultFalse);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(log.rfind("kestle: panic in BridgePlugViewRemove: remove exploded\n", 0), 0u) << log;
  // With the exception switched off, the next refusal comes from the detached state and not from
  // the editor.
  probe->removeThrows = false;
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(view->attached(kParent, "NSView"), kResultOk);
}

TEST_F(EditorBridge, TheContextEditsParametersAndMarksTheProjectDirtyThroughTheHost) {
  // Without a handler there is nobody to tell about a dirty project, but an edit still reaches the
  // controller's own value.
  EXPECT_EQ(probe->markDirty(), "not implemented");
  EXPECT_EQ(probe->performEdit(viewprobe::kLevel, 0.25), "");
  EXPECT_EQ(controller->getParamNormalized(viewprobe::kLevel), 0.25);

  auto handler = make<kestle::hosting::ComponentHandlerRecorder>();
  ASSERT_EQ(controller->setComponentHandler(handler.get()), kResultOk);
  // Above the normalized range: the handler receives 1.0, not 1.5.
  EXPECT_EQ(probe->performEdit(viewprobe::kLevel, 1.5), "");
  EXPECT_EQ(probe->performEdit(99, 0.5), "invalid argument");
  EXPECT_EQ(probe->markDirty(), "");
  using Kind = kestle::hosting::HandlerCall::Kind;
  const auto edits = handler->calls(Kind::PerformEdit);
  // One edit of three arrives. The first was made before the handler was set, and the one with id
  // 99 was refused.
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].id, viewprobe::kLevel);
  EXPECT_EQ(edits[0].value, 1.0);
  EXPECT_EQ(handler->calls(Kind::SetDirty).size(), 1u);
  // Takes the recorder out of the controller before the test ends.
  ASSERT_EQ(controller->setComponentHandler(nullptr), kResultOk);
}

}  // namespace
}  // namespace viewtest
