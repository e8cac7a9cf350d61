// Interface layer: the run-loop timer's start and stop.
#include "abi/host/run_loop_timer.h"

#include <new>

#include "abi/host/host_objects.h"

namespace kestle::abi {

using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;

namespace slot {
// The run loop's table holds the event handler pair in slots 3 and 4, so the timer pair follows at
// 5 and 6.
constexpr size_t registerTimer = 5, unregisterTimer = 6;
}

RunLoopTimer* startRunLoopTimer(FUnknown* source, uint64_t milliseconds, RunLoopTick tick,
                                uintptr_t context) {
  if (tick == nullptr || context == 0) return nullptr;
  IRunLoop* runLoop = queryRunLoop(source, slot::registerTimer, slot::unregisterTimer);
  if (runLoop == nullptr) return nullptr;
  // From here the record owns the run loop's reference, which detach later hands back.
  auto* timer = new (std::nothrow) RunLoopTimer(runLoop, tick, context);
  if (timer == nullptr) {
    funknown_release(runLoop);
    return nullptr;
  }
  return timer->keepIfRegistered(runLoop->registerTimer(timer, milliseconds) == kResultOk)
             ? timer
             : nullptr;
}

void stopRunLoopTimer(RunLoopTimer* timer) {
  if (timer == nullptr) return;
  // Null when registration was already undone, which skips the host calls; otherwise ticks are
  // silenced before the host is asked to unregister.
  if (IRunLoop* runLoop = timer->detach()) {
    runLoop->unregisterTimer(timer);
    funknown_release(runLoop);
  }
  timer->release();
}

}  // namespace kestle::abi
