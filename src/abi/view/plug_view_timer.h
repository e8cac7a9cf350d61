// Interface layer: the timer handler through which the framework runs an editor timer on the
// host's own run loop (the IRunLoop the view's frame offers). The handler carries the core's
// callback handle; stopping it clears the handle, so a tick the host delivers late does nothing,
// and the record lives until the last of the host's and the framework's references goes. Main
// thread, except the reference count (any thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "abi/view/plug_view_object.h"
#include "abi/view/run_loop_interfaces.h"

namespace kestle::abi {

class PlugViewTimer final : public Steinberg::Linux::ITimerHandler {
 public:
  PlugViewTimer(const PlugViewTimer&) = delete;
  PlugViewTimer& operator=(const PlugViewTimer&) = delete;

  // FUnknown and ITimerHandler.
  tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
  uint32 PLUGIN_API addRef() override;
  uint32 PLUGIN_API release() override;
  // Runs the core's callback while the timer is registered; nothing after stop.
  void PLUGIN_API onTimer() override;

 private:
  PlugViewTimer(Steinberg::Linux::IRunLoop* loop, uintptr_t callback)
      : runLoop_(loop), callback_(callback) {}
  ~PlugViewTimer() = default;

  friend PlugViewTimer* startPlugViewTimer(PlugViewObject*, uintptr_t, uint64_t);
  friend void stopPlugViewTimer(PlugViewTimer*);

  Steinberg::Linux::IRunLoop* runLoop_;  // the reference the query gave, until stop
  std::atomic<int32_t> count_{1};        // the framework's own reference, dropped by stop
  uintptr_t callback_;                   // 0 once stopped
};

// Registers a timer firing the core's callback handle every `milliseconds` with the run loop the
// view's frame offers. Null, with no reference left held, when there is no frame, the frame offers
// no run loop, the host refuses the registration or memory runs out. Main thread.
PlugViewTimer* startPlugViewTimer(PlugViewObject* view, uintptr_t callback, uint64_t milliseconds);
// Unregisters the timer and drops the framework's reference; null does nothing. Main thread.
void stopPlugViewTimer(PlugViewTimer* timer);

}  // namespace kestle::abi
