// The run-loop timer handler: registered on the run loop its source offers, ticking with the
// caller's context until stopped, and refused without a held reference when the source or the
// run loop cannot be used — also when a C host leaves their table slots empty.
#include "abi/host/run_loop_timer.h"

#include <gtest/gtest.h>

#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "hosting/run_loop.h"
#include "tests/abi/c_run_loop.h"

namespace kestle::abi {
namespace {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

std::vector<uintptr_t> ticks;
void recordTick(uintptr_t context) {
  ticks.push_back(context);
}

using chost::CRunLoop;
using chost::CSource;
using chost::loopAddRef;
using chost::loopRelease;
using chost::sourceQuery;

tresult loopRegisterTimer(CRunLoop* self, ITimerHandler*, uint64_t) {
  ++self->registered;
  return self->registerAnswer;
}
tresult loopUnregisterTimer(CRunLoop*, ITimerHandler*) {
  return kResultOk;
}

TEST(RunLoopTimer, UnusableSourcesAndRunLoopsGiveNoTimerAndKeepNoReference) {
  enum Slot { Query = 1, RegisterTimer = 2, UnregisterTimer = 4, Release = 8 };
  constexpr int all = Query | RegisterTimer | UnregisterTimer | Release;
  struct Case {
    const char* name;
    int slots;
    tresult queryAnswer, registerAnswer;
    bool nullTable;
  } cases[] = {
      {"source without a table", all, kResultOk, kResultOk, true},
      {"source without queryInterface", all & ~Query, kResultOk, kResultOk, false},
      {"source offers no run loop", all, Steinberg::kNoInterface, kResultOk, false},
      {"run loop without registerTimer", all & ~RegisterTimer, kResultOk, kResultOk, false},
      {"run loop without unregisterTimer", all & ~UnregisterTimer, kResultOk, kResultOk, false},
      {"host refuses the timer", all, kResultOk, kResultFalse, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRunLoop loop{nullptr};
    const void* loopTable[7] = {
        nullptr,
        reinterpret_cast<void*>(&loopAddRef),
        reinterpret_cast<void*>(&loopRelease),
        nullptr,
        nullptr,
        c.slots & RegisterTimer ? reinterpret_cast<void*>(&loopRegisterTimer) : nullptr,
        c.slots & UnregisterTimer ? reinterpret_cast<void*>(&loopUnregisterTimer) : nullptr};
    loop.table = const_cast<void* const*>(loopTable);
    loop.registerAnswer = c.registerAnswer;
    const void* sourceTable[3] = {
        c.slots & Query ? reinterpret_cast<void*>(&sourceQuery) : nullptr, nullptr, nullptr};
    CSource source{c.nullTable ? nullptr : const_cast<void* const*>(sourceTable), &loop,
                   c.queryAnswer};
    EXPECT_EQ(startRunLoopTimer(reinterpret_cast<FUnknown*>(&source), 20, recordTick, 7),
              nullptr);
    EXPECT_EQ(loop.refs, 1);
  }
  EXPECT_EQ(startRunLoopTimer(nullptr, 20, recordTick, 7), nullptr);
  EXPECT_TRUE(ticks.empty());
}

TEST(RunLoopTimer, TicksWithItsContextUntilStopped) {
  ticks.clear();
  auto loop = hosting::make<hosting::RunLoopRecorder>();
  // A component handler that offers the run loop, as Linux hosts' handlers do.
  auto handler = hosting::make<hosting::ComponentHandlerRecorder>(true, loop->unknown());
  RunLoopTimer* timer = startRunLoopTimer(handler->unknown(), 50, recordTick, 7);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(loop->timerInterval(timer), 50);
  EXPECT_EQ(loop->fireTimers(), 1);
  EXPECT_EQ(loop->fireTimers(), 1);
  EXPECT_EQ(ticks, (std::vector<uintptr_t>{7, 7}));

  // What the host may ask of the handler.
  void* obj = nullptr;
  EXPECT_EQ(timer->queryInterface(ITimerHandler::iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<ITimerHandler*>(timer));
  EXPECT_EQ(timer->queryInterface(IRunLoop::iid, &obj), Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(timer->queryInterface(FUnknown::iid, nullptr), Steinberg::kInvalidArgument);
  // The query's reference plays one the host keeps past the stop; a late tick does nothing.
  ITimerHandler* late = static_cast<ITimerHandler*>(timer);

  stopRunLoopTimer(timer);
  EXPECT_EQ(loop->timerCount(), 0);
  EXPECT_EQ(loop->fireTimers(), 0);
  late->onTimer();
  EXPECT_EQ(ticks.size(), 2u);
  EXPECT_EQ(late->release(), 0u);
  // Only the handler's own reference on the run loop is left.
  EXPECT_EQ(hosting::refCount(loop->unknown()), 2);
  stopRunLoopTimer(nullptr);
}

}  // namespace
}  // namespace kestle::abi
