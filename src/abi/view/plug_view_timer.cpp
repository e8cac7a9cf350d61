// Interface layer: the host run-loop timer's registration, stop, ticks and counts.
#include "abi/view/plug_view_timer.h"

#include <new>
#include <utility>

#include "abi/host/host_objects.h"
#include "abi/host/table.h"
#include "abi/view/frame_calls.h"
#include "core/bridge/view_bridge.h"

namespace kestle::abi {

using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kResultOk;
using Steinberg::FUnknownPrivate::iidEqual;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

PlugViewTimer* startPlugViewTimer(PlugViewObject* view, uintptr_t callback, uint64_t milliseconds) {
  IRunLoop* loop = plugFrame_runLoop(view->frame());
  if (loop == nullptr) return nullptr;
  auto* timer = new (std::nothrow) PlugViewTimer(loop, callback);
  if (timer == nullptr) {
    funknown_release(loop);
    return nullptr;
  }
  if (runLoop_registerTimer(loop, timer, milliseconds) == kResultOk) return timer;
  timer->callback_ = 0;
  timer->runLoop_ = nullptr;
  timer->release();
  funknown_release(loop);
  return nullptr;
}

void stopPlugViewTimer(PlugViewTimer* timer) {
  if (timer == nullptr) return;
  IRunLoop* loop = std::exchange(timer->runLoop_, nullptr);
  timer->callback_ = 0;
  runLoop_unregisterTimer(loop, timer);
  funknown_release(loop);
  timer->release();
}

void PlugViewTimer::onTimer() {
  if (callback_ == 0) return;
  addRef();
  core::BridgePlugViewTimerTick(callback_);
  release();
}

tresult PlugViewTimer::queryInterface(const TUID iid, void** obj) {
  if (missing(obj) || missing(iid)) return kInvalidArgument;
  *obj = nullptr;
  if (!iidEqual(iid, FUnknown::iid) && !iidEqual(iid, ITimerHandler::iid)) return kNoInterface;
  *obj = static_cast<ITimerHandler*>(this);
  addRef();
  return kResultOk;
}

uint32 PlugViewTimer::addRef() {
  return static_cast<uint32>(++count_);
}

uint32 PlugViewTimer::release() {
  const int32_t n = --count_;
  if (n == 0) delete this;
  return static_cast<uint32>(n);
}

}  // namespace kestle::abi
