// Timers started through the editor's context: the host's run loop first, with the interval
// rounded up to whole milliseconds; the UI timer when the host has no run loop to offer or refuses;
// stop functions that act once; late ticks that do nothing; and a host that removes or releases
// the view from inside a tick.
#include "sim/macos/driver.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using namespace std::chrono_literals;
using Kind = kestle::hosting::RunLoopCall::Kind;
namespace sim = kestle::sim;

class ViewTimers : public OpenViewTest {
 protected:
  void attach(PlugFrameRecorder* frame) {
    ASSERT_EQ(view->setFrame(frame), kResultOk);
    ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  }
  // The handler of the latest timer registration, with a reference of the test's own.
  Ref<Linux::ITimerHandler> lastRegistered(RunLoopRecorder& loop) {
    for (auto calls = loop.calls(); !calls.empty(); calls.pop_back()) {
      if (calls.back().kind == Kind::RegisterTimer) {
        return Ref<Linux::ITimerHandler>::share(
            static_cast<Linux::ITimerHandler*>(calls.back().handler));
      }
    }
    return {};
  }
};

TEST_F(ViewTimers, TheHostRunLoopGetsWholeMillisecondsRoundedUp) {
  HostFrame host;
  attach(host.frame.get());
  struct Case {
    std::chrono::nanoseconds interval;
    int64_t milliseconds;
  };
  for (Case c : {Case{20ms, 20}, Case{16200us, 17}, Case{1ns, 1}, Case{999999ns, 1},
                 Case{1000001ns, 2}, Case{3s, 3000}}) {
    ASSERT_EQ(probe->startTimer(c.interval), "");
    Ref<Linux::ITimerHandler> handler = lastRegistered(*host.loop);
    ASSERT_TRUE(handler);
    EXPECT_EQ(host.loop->timerInterval(handler.get()), c.milliseconds) << c.interval.count();
  }
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  EXPECT_EQ(host.loop->fireTimers(), 6);
  EXPECT_EQ(probe->ticks, 6);
}

TEST_F(ViewTimers, TimersStartOnlyWithAValidRequestWhileAttached) {
  HostFrame host;
  ASSERT_EQ(view->setFrame(host.frame.get()), kResultOk);
  // The request is checked first, the view's state second.
  EXPECT_EQ(probe->startTimer(0ns), "invalid argument");
  EXPECT_EQ(probe->startTimer(-5ms), "invalid argument");
  EXPECT_EQ(probe->startTimer(20ms), "not implemented");
  ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  EXPECT_EQ(probe->startTimer(0ns), "invalid argument");
  EXPECT_EQ(probe->startTimer(20ms), "");
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(probe->startTimer(20ms), "not implemented");
  view.reset();
  EXPECT_EQ(probe->startTimer(20ms), "not implemented");
  EXPECT_EQ(host.loop->timerCount(), 0);
}

TEST_F(ViewTimers, AStoppedHostTimerUnregistersOnceAndIgnoresLateTicks) {
  HostFrame host;
  const int32_t frameBefore = refCount(host.frame->unknown());
  const int32_t loopBefore = refCount(host.loop->unknown());
  attach(host.frame.get());
  ASSERT_EQ(probe->startTimer(20ms), "");
  Ref<Linux::ITimerHandler> handler = lastRegistered(*host.loop);
  ASSERT_TRUE(handler);
  // The host's registration, the framework's own and the test's.
  EXPECT_EQ(refCount(handler.get()), 3);

  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(handler->queryInterface(nullptr, &obj), kInvalidArgument);
  EXPECT_EQ(obj, reinterpret_cast<void*>(1));
  EXPECT_EQ(handler->queryInterface(Linux::ITimerHandler::iid, nullptr), kInvalidArgument);
  EXPECT_EQ(handler->queryInterface(IPlugView::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  for (const FUID* iid : {&FUnknown::iid, &Linux::ITimerHandler::iid}) {
    ASSERT_EQ(handler->queryInterface(*iid, &obj), kResultOk);
    EXPECT_EQ(obj, handler.get());
    handler->release();
  }

  handler->onTimer();
  EXPECT_EQ(probe->ticks, 1);
  probe->stops.at(0)();
  probe->stops.at(0)();
  EXPECT_EQ(host.loop->timerCount(), 0);
  int unregistrations = 0;
  for (const auto& call : host.loop->calls()) unregistrations += call.kind == Kind::UnregisterTimer;
  EXPECT_EQ(unregistrations, 1);
  // Only the test's reference is left; a tick the host still delivers does nothing.
  EXPECT_EQ(refCount(handler.get()), 1);
  handler->onTimer();
  EXPECT_EQ(probe->ticks, 1);
  handler.reset();

  ASSERT_EQ(view->removed(), kResultOk);
  view.reset();
  EXPECT_EQ(refCount(host.frame->unknown()), frameBefore);
  EXPECT_EQ(refCount(host.loop->unknown()), loopBefore);
}

TEST_F(ViewTimers, AStaleStopFunctionNeverStopsALaterTimer) {
  HostFrame host;
  attach(host.frame.get());
  // Each round's timer is stopped by the removal; the next round's may reuse its memory.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(probe->startTimer(20ms), "");
    ASSERT_EQ(view->removed(), kResultOk);
    ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
    ASSERT_EQ(probe->startTimer(20ms), "");
    for (size_t i = 0; i + 1 < probe->stops.size(); ++i) probe->stops[i]();
    EXPECT_EQ(host.loop->timerCount(), 1) << round;
    ASSERT_EQ(view->removed(), kResultOk);
    ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
  }
}

TEST_F(ViewTimers, WithoutAUsableRunLoopTheUITimerTicks) {
  struct Case {
    const char* what;
    bool frame, runLoop, refuses;
  };
  for (Case c : {Case{"no frame", false, false, false},
                 Case{"a frame without a run loop", true, false, false},
                 Case{"a run loop that refuses", true, true, true}}) {
    SCOPED_TRACE(c.what);
    auto loop = make<RunLoopRecorder>();
    loop->setRefuseTimers(c.refuses);
    auto frame = make<PlugFrameRecorder>(c.runLoop ? loop->unknown() : nullptr);
    const int32_t loopBefore = refCount(loop->unknown());
    view = createView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->setFrame(c.frame ? frame.get() : nullptr), kResultOk);
    ASSERT_EQ(view->attached(kParent, "NSView"), kResultOk);
    probe->ticks = 0;
    ASSERT_EQ(probe->startTimer(20ms), "");
    EXPECT_EQ(sim::scheduledTimers(), 1u);
    EXPECT_EQ(loop->timerCount(), 0);
    EXPECT_EQ(refCount(loop->unknown()), loopBefore);
    ASSERT_TRUE(sim::runMainLoop(0.105));
    EXPECT_EQ(probe->ticks, 5);
    // Removal stops it.
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(sim::scheduledTimers(), 0u);
    ASSERT_TRUE(sim::runMainLoop(0.1));
    EXPECT_EQ(probe->ticks, 5);
    probe->stops.clear();
  }
}

TEST_F(ViewTimers, AHostThatRemovesTheViewInsideATickStopsEveryTimer) {
  HostFrame host;
  attach(host.frame.get());
  ASSERT_EQ(probe->startTimer(20ms), "");
  ASSERT_EQ(probe->startTimer(30ms), "");
  tresult removed = -1;
  probe->onTick = [&] {
    if (removed == -1) removed = view->removed();
  };
  EXPECT_EQ(host.loop->fireTimers(), 2);
  EXPECT_EQ(removed, kResultOk);
  // The second timer was stopped by the removal inside the first tick; its late tick did nothing.
  EXPECT_EQ(probe->ticks, 1);
  EXPECT_EQ(host.loop->timerCount(), 0);
  EXPECT_EQ(host.loop->fireTimers(), 0);
  EXPECT_EQ(probe->calls.back(), "Remove");
}

TEST_F(ViewTimers, AViewReleasedInsideATickKeepsItsEditorUntilTheTickReturns) {
  HostFrame host;
  const int32_t withoutView = controllerCount() - 1;
  attach(host.frame.get());
  ASSERT_EQ(probe->startTimer(20ms), "");
  // The host hands the view to its frame, which drops it inside the resize the tick asks for.
  view->addRef();
  host.frame->releaseInNextResize(view.get());
  view.reset();
  int aliveInTick = -1;
  probe->onTick = [&] {
    EXPECT_EQ(probe->requestResize(500, 350), "");
    aliveInTick = probe->editorsAlive;
  };
  EXPECT_EQ(host.loop->fireTimers(), 1);
  EXPECT_EQ(aliveInTick, 1);
  EXPECT_EQ(probe->editorsAlive, 0);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Attach NSView 4660", "Remove", "~editor"}));
  EXPECT_EQ(host.loop->timerCount(), 0);
  EXPECT_EQ(controllerCount(), withoutView);
}

}  // namespace
}  // namespace viewtest
