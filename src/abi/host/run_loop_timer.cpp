// Interface layer: the run-loop timer handler and its start and stop.
#include "abi/host/run_loop_timer.h"

#include <new>

#include "abi/host/host_objects.h"
#include "abi/host/table.h"

#if !SMTG_OS_LINUX
namespace Steinberg::Linux {
DEF_CLASS_IID(IEventHandler)
DEF_CLASS_IID(ITimerHandler)
DEF_CLASS_IID(IRunLoop)
}  // namespace Steinberg::Linux
#endif

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

namespace slot {
constexpr size_t query = 0, registerTimer = 5, unregisterTimer = 6;
}

tresult PLUGIN_API RunLoopTimer::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr || iid == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (!Steinberg::FUnknownPrivate::iidEqual(iid, FUnknown::iid) &&
      !Steinberg::FUnknownPrivate::iidEqual(iid, ITimerHandler::iid)) {
    return kNoInterface;
  }
  addRef();
  *obj = static_cast<ITimerHandler*>(this);
  return kResultOk;
}

uint32 PLUGIN_API RunLoopTimer::addRef() {
  return static_cast<uint32>(count_.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 PLUGIN_API RunLoopTimer::release() {
  const int32_t left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return static_cast<uint32>(left);
}

void PLUGIN_API RunLoopTimer::onTimer() {
  const uintptr_t context = context_.load(std::memory_order_acquire);
  if (context == 0) return;
  // The host may drop its last reference from inside the tick.
  addRef();
  tick_(context);
  release();
}

RunLoopTimer* startRunLoopTimer(FUnknown* source, uint64_t milliseconds, RunLoopTick tick,
                                uintptr_t context) {
  if (!usable(source, slot::query) || tick == nullptr || context == 0) return nullptr;
  void* found = nullptr;
  if (source->queryInterface(IRunLoop::iid, &found) != kResultOk || found == nullptr) {
    return nullptr;
  }
  auto* runLoop = static_cast<IRunLoop*>(found);
  if (!usable(runLoop, slot::registerTimer) || !usable(runLoop, slot::unregisterTimer)) {
    funknown_release(runLoop);
    return nullptr;
  }
  auto* timer = new (std::nothrow) RunLoopTimer(runLoop, tick, context);
  if (timer == nullptr) {
    funknown_release(runLoop);
    return nullptr;
  }
  if (runLoop->registerTimer(timer, milliseconds) == kResultOk) return timer;
  timer->context_.store(0, std::memory_order_release);
  timer->runLoop_.store(nullptr, std::memory_order_release);
  funknown_release(runLoop);
  timer->release();
  return nullptr;
}

void stopRunLoopTimer(RunLoopTimer* timer) {
  if (timer == nullptr) return;
  timer->context_.store(0, std::memory_order_release);
  IRunLoop* runLoop = timer->runLoop_.exchange(nullptr, std::memory_order_acq_rel);
  if (runLoop != nullptr) {
    runLoop->unregisterTimer(timer);
    funknown_release(runLoop);
  }
  timer->release();
}

}  // namespace kestle::abi
