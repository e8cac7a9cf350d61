// Interface layer: editor timers and descriptor watches on the host's run loop, calling into the
// editor bridge.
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

// Input on a watched descriptor runs its callback as a tick does.
PlugViewEventHandler* startPlugViewEventHandler(PlugViewObject* view, uintptr_t callback, int fd) {
  return startRunLoopEventHandler(view->frame(), fd, tickEditorTimer, callback);
}

void stopPlugViewEventHandler(PlugViewEventHandler* handler) {
  stopRunLoopEventHandler(handler);
}

}  // namespace kestle::abi
