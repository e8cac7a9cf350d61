// Recorders: component handler, plug frame and run loop, with the references they hold.
#include <gtest/gtest.h>

#include <functional>

#include "hosting/component_handler.h"
#include "hosting/plug_frame.h"
#include "hosting/run_loop.h"

namespace kestle::hosting {
namespace {

using namespace Steinberg;
using Kind = HandlerCall::Kind;

// Drives the recording host objects the way a plug-in would, then compares their logs, their
// answers and the references they hold. The reference checks all work alike: an object made by a
// test counts 1 for the test's own hold, so 2 means that a recorder holds it as well, and a return
// to 1 means that it let go. Refused calls are logged like accepted ones, which is why the
// expected call counts exceed the number of successful registrations.
TEST(ComponentHandlerRecorder, RecordsEveryCallWithArguments) {
  auto h = make<ComponentHandlerRecorder>();
  h->setAnswer(kResultFalse);
  EXPECT_EQ(h->beginEdit(2), kResultFalse);
  h->performEdit(2, 0.25);
  h->endEdit(2);
  h->restartComponent(Vst::kLatencyChanged);
  h->setDirty(true);
  h->requestOpenEditor("editor");
  h->startGroupEdit();
  h->finishGroupEdit();

  // The whole list is compared, so order matters as well as arguments. Flag 8 is the numeric value
  // of kLatencyChanged.
  const std::vector<HandlerCall> expected = {
      {.kind = Kind::BeginEdit, .id = 2},
      {.kind = Kind::PerformEdit, .id = 2, .value = 0.25},
      {.kind = Kind::EndEdit, .id = 2},
      {.kind = Kind::RestartComponent, .flags = 8},
      {.kind = Kind::SetDirty, .state = true},
      {.kind = Kind::RequestOpenEditor, .text = "editor"},
      {.kind = Kind::StartGroupEdit},
      {.kind = Kind::FinishGroupEdit},
  };
  EXPECT_EQ(h->calls(), expected);
  EXPECT_EQ(h->calls(Kind::PerformEdit).size(), 1u);
  EXPECT_STREQ(handlerCallName(Kind::RestartComponent), "restartComponent");
  h->clear();
  EXPECT_TRUE(h->calls().empty());
}

TEST(ComponentHandlerRecorder, WithoutHandler2TheQueryFailsAndIsRecorded) {
  auto h = make<ComponentHandlerRecorder>(false);
  void* obj = nullptr;
  // A refused query must leave a null pointer and take no reference, otherwise the caller would
  // have nothing to release and the recorder would never be freed.
  EXPECT_EQ(h->queryInterface(Vst::IComponentHandler2::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(refCount(h->unknown()), 1);
  ASSERT_EQ(h->calls().size(), 1u);
  EXPECT_EQ(h->calls()[0].kind, Kind::QueryInterface);
  EXPECT_TRUE(FUnknownPrivate::iidEqual(h->calls()[0].iid, Vst::IComponentHandler2::iid));
  EXPECT_EQ(h->queryInterface(Vst::IComponentHandler::iid, &obj), kResultOk);
  // The successful query added a reference that the test owns and has to give back.
  static_cast<FUnknown*>(obj)->release();
}

// A plug-in's timer: counts ticks and runs an action on each.
class Timer final : public HostObject<Linux::ITimerHandler> {
 public:
  void PLUGIN_API onTimer() override {
    // Counted before the action, because the action may unregister this very timer.
    ++ticks;
    if (action) action();
  }
  int ticks = 0;
  std::function<void()> action;
};

TEST(RunLoopRecorder, HoldsHandlersWhileRegisteredAndFires) {
  auto loop = make<RunLoopRecorder>();
  auto a = make<Timer>();
  auto b = make<Timer>();
  EXPECT_EQ(loop->registerTimer(a.get(), 20), kResultOk);
  // One handler can be registered only once, and the refused attempt must not take a second
  // reference, as the count of 2 below shows.
  EXPECT_EQ(loop->registerTimer(a.get(), 20), kResultFalse);
  EXPECT_EQ(loop->registerTimer(nullptr, 20), kInvalidArgument);
  EXPECT_EQ(loop->registerTimer(b.get(), 50), kResultOk);
  EXPECT_EQ(refCount(a->unknown()), 2);
  EXPECT_EQ(loop->timerInterval(b.get()), 50);

  // b's tick unregisters a, which the same round has already fired; a second round skips it.
  b->action = [&] { loop->unregisterTimer(a.get()); };
  // Both timers fire, a before b, so a has had its tick by the time b's action removes it.
  EXPECT_EQ(loop->fireTimers(), 2);
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(refCount(a->unknown()), 1);
  // Only b is left. Its action tries to unregister a again, which fails but is still logged.
  EXPECT_EQ(loop->fireTimers(), 1);
  EXPECT_EQ(a->ticks, 1);
  EXPECT_EQ(b->ticks, 2);
  EXPECT_EQ(loop->unregisterTimer(a.get()), kResultFalse);
  EXPECT_EQ(loop->timerCount(), 1);
  // The registrations are a, a again, null and b. The unregistrations are one from each of b's two
  // ticks and the direct one above.
  EXPECT_EQ(loop->calls().size(), 7u);  // four registrations, three unregistrations
  // The action refers to loop by reference, so it is dropped before loop is emptied.
  b->action = nullptr;
  loop.reset();  // releases b's registration
  EXPECT_EQ(refCount(b->unknown()), 1);
}

TEST(RunLoopRecorder, ARefusingLoopHoldsNothing) {
  auto loop = make<RunLoopRecorder>();
  auto t = make<Timer>();
  loop->setRefuseTimers(true);
  // A refusal must leave no trace: no timer in the list and no reference on the handler. Once
  // refusal is switched off, the same handler registers normally.
  EXPECT_EQ(loop->registerTimer(t.get(), 20), kResultFalse);
  EXPECT_EQ(loop->timerCount(), 0);
  EXPECT_EQ(refCount(t->unknown()), 1);
  loop->setRefuseTimers(false);
  EXPECT_EQ(loop->registerTimer(t.get(), 20), kResultOk);
  EXPECT_EQ(loop->unregisterTimer(t.get()), kResultOk);
}

TEST(RunLoopRecorder, TimerReleasedDuringItsOwnTickIsNotFreedUnderneath) {
  auto loop = make<RunLoopRecorder>();
  Timer* t = new Timer();  // only the run loop will hold it
  loop->registerTimer(t, 10);
  t->release();
  // After the release above, this unregistration drops the loop's registration from inside
  // onTimer, while the action stored in the timer is still running. fireTimers therefore has to
  // keep the handler alive until the tick returns. The pointer t must not be used after that call.
  t->action = [&] { loop->unregisterTimer(t); };
  EXPECT_EQ(loop->fireTimers(), 1);  // ASan proves the tick finished on live memory
  EXPECT_EQ(loop->timerCount(), 0);
}

class Watcher final : public HostObject<Linux::IEventHandler> {
 public:
  void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override {}
};

TEST(RunLoopRecorder, EventHandlersAreHeldUntilUnregistered) {
  auto loop = make<RunLoopRecorder>();
  auto w = make<Watcher>();
  EXPECT_EQ(loop->registerEventHandler(w.get(), 7), kResultOk);
  // The handler is the key, not the descriptor: the same handler is refused even with a different
  // number.
  EXPECT_EQ(loop->registerEventHandler(w.get(), 8), kResultFalse);
  EXPECT_EQ(loop->registerEventHandler(nullptr, 9), kInvalidArgument);
  EXPECT_EQ(loop->eventHandlerCount(), 1);
  EXPECT_EQ(refCount(w->unknown()), 2);
  EXPECT_EQ(loop->unregisterEventHandler(w.get()), kResultOk);
  EXPECT_EQ(loop->unregisterEventHandler(w.get()), kResultFalse);
  EXPECT_EQ(refCount(w->unknown()), 1);
  const auto calls = loop->calls();
  // Three registrations and two unregistrations, the refused ones included; the last entry is the
  // second attempt to unregister.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].argument, 7);
  EXPECT_EQ(calls[0].kind, RunLoopCall::Kind::RegisterEventHandler);
  EXPECT_EQ(calls[4].answer, kResultFalse);
}

// A view that keeps the rectangle from onSize, so a test can see whether the frame passed a resize
// on. Its other methods give fixed answers.
class View final : public HostObject<IPlugView> {
 public:
  tresult PLUGIN_API isPlatformTypeSupported(FIDString) override { return kResultOk; }
  tresult PLUGIN_API attached(void*, FIDString) override { return kResultOk; }
  tresult PLUGIN_API removed() override { return kResultOk; }
  tresult PLUGIN_API onWheel(float) override { return kResultOk; }
  tresult PLUGIN_API onKeyDown(char16, int16, int16) override { return kResultOk; }
  tresult PLUGIN_API onKeyUp(char16, int16, int16) override { return kResultOk; }
  tresult PLUGIN_API getSize(ViewRect*) override { return kResultOk; }
  tresult PLUGIN_API onSize(ViewRect* r) override {
    // Reads through the pointer unchecked, so a request without a rectangle must not be passed on
    // to the view.
    sized = *r;
    return kResultOk;
  }
  tresult PLUGIN_API onFocus(TBool) override { return kResultOk; }
  tresult PLUGIN_API setFrame(IPlugFrame*) override { return kResultOk; }
  tresult PLUGIN_API canResize() override { return kResultFalse; }
  tresult PLUGIN_API checkSizeConstraint(ViewRect*) override { return kResultOk; }
  ViewRect sized{};
};

TEST(PlugFrameRecorder, RecordsResizesAndOffersTheRunLoop) {
  auto loop = make<RunLoopRecorder>();
  auto frame = make<PlugFrameRecorder>(loop->unknown());
  EXPECT_EQ(refCount(loop->unknown()), 2);
  Ref<Linux::IRunLoop> offered = queryInterface<Linux::IRunLoop>(frame->unknown());
  // The frame hands out the loop itself, not a wrapper. The query's reference is given back
  // straight after, so that the count at the end of the test comes out right.
  EXPECT_EQ(offered.get(), static_cast<Linux::IRunLoop*>(loop.get()));
  offered.reset();

  auto view = make<View>();
  ViewRect r(0, 0, 300, 200);
  frame->setResizeCallsOnSize(true);
  EXPECT_EQ(frame->resizeView(view.get(), &r), kResultOk);
  EXPECT_EQ(view->sized.right, 300);
  frame->setAnswer(kResultFalse);
  // A null rectangle is logged with hadRect false, and the call still returns the set answer.
  EXPECT_EQ(frame->resizeView(view.get(), nullptr), kResultFalse);
  const auto requests = frame->resizeRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rect.bottom, 200);
  EXPECT_FALSE(requests[1].hadRect);

  // A host that drops the view inside resizeView, once: the reference goes after the request.
  frame->setAnswer(kResultOk);
  // This extra reference is the one the frame gives away during the next resize. The count falls
  // from 2 to 1 once and stays at 1 on the second call, so the view outlives both.
  view->addRef();
  frame->releaseInNextResize(view.get());
  EXPECT_EQ(refCount(view->unknown()), 2);
  EXPECT_EQ(frame->resizeView(view.get(), &r), kResultOk);
  EXPECT_EQ(refCount(view->unknown()), 1);
  EXPECT_EQ(frame->resizeView(view.get(), &r), kResultOk);
  EXPECT_EQ(refCount(view->unknown()), 1);
  EXPECT_EQ(frame->resizeRequests().size(), 4u);

  auto bare = make<PlugFrameRecorder>();
  EXPECT_FALSE(queryInterface<Linux::IRunLoop>(bare->unknown()));
  frame.reset();
  // Destroying the frame must give back the reference it took on the loop when it was made.
  EXPECT_EQ(refCount(loop->unknown()), 1);
}

}  // namespace
}  // namespace kestle::hosting
