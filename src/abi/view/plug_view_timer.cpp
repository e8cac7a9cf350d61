// Interface layer: editor timers on the host's run loop, ticking into the editor bridge.
#include "abi/view/plug_view_timer.h"

#include "core/bridge/view_bridge.h"

namespace kestle::abi {

namespace {

void tickEditorTimer(uintptr_t callback) {
  core::BridgePlugViewTimerTick(callback);
}

}  // namespace

PlugViewTimer* startPlugViewTimer(PlugViewObject* view, uintptr_t callback, uint64_t milliseconds) {
  return startRunLoopTimer(view->frame(), milliseconds, tickEditorTimer, callback);
}

void stopPlugViewTimer(PlugViewTimer* timer) {
  stopRunLoopTimer(timer);
}

}  // namespace kestle::abi
