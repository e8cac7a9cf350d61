// Interface layer: checked calls on the host's plug frame and run loop.
#include "abi/view/frame_calls.h"

#include "abi/host/host_objects.h"
#include "abi/host/table.h"

namespace kestle::abi {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

// A C host's objects carry no C++ type information, which the sanitizers' virtual-call check
// would take for a broken object; these calls are made on the table as the host laid it out.
#define KESTLE_HOST_TABLE_CALL __attribute__((no_sanitize("vptr")))

namespace slot {
constexpr size_t query = 0, resizeView = 3;
constexpr size_t registerTimer = 5, unregisterTimer = 6;
}  // namespace slot

KESTLE_HOST_TABLE_CALL tresult plugFrame_resizeView(IPlugFrame* frame, IPlugView* view,
                                                    ViewRect* rect) {
  return usable(frame, slot::resizeView) ? frame->resizeView(view, rect) : kResultFalse;
}

KESTLE_HOST_TABLE_CALL IRunLoop* plugFrame_runLoop(IPlugFrame* frame) {
  if (!usable(frame, slot::query)) return nullptr;
  void* obj = nullptr;
  if (frame->queryInterface(IRunLoop::iid, &obj) != kResultOk) return nullptr;
  return static_cast<IRunLoop*>(obj);
}

KESTLE_HOST_TABLE_CALL tresult runLoop_registerTimer(IRunLoop* loop, ITimerHandler* handler,
                                                     uint64_t milliseconds) {
  return usable(loop, slot::registerTimer) ? loop->registerTimer(handler, milliseconds)
                                           : kResultFalse;
}

KESTLE_HOST_TABLE_CALL tresult runLoop_unregisterTimer(IRunLoop* loop, ITimerHandler* handler) {
  return usable(loop, slot::unregisterTimer) ? loop->unregisterTimer(handler) : kResultFalse;
}

}  // namespace kestle::abi
