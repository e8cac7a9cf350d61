// Interface layer: the timer handler through which the framework runs an editor timer on the
// host's own run loop, the IRunLoop the view's frame offers. It is the interface layer's run-loop
// timer carrying the core's callback handle: stopping it clears the handle, so a tick the host
// delivers late does nothing, and the record lives until the last of the host's and the
// framework's references goes. Descriptor watches work the same way with an event handler. Main
// thread.
#pragma once

#include <cstdint>

#include "abi/host/run_loop_event_handler.h"
#include "abi/host/run_loop_timer.h"
#include "abi/view/plug_view_object.h"

namespace kestle::abi {

using PlugViewTimer = RunLoopTimer;

// Registers a timer firing the core's callback handle every `milliseconds` with the run loop the
// view's frame offers. Null, with no reference left held, when there is no frame, the frame offers
// no usable run loop, the host refuses the registration or memory runs out.
PlugViewTimer* startPlugViewTimer(PlugViewObject* view, uintptr_t callback, uint64_t milliseconds);
// Unregisters the timer and drops the framework's reference; null does nothing.
void stopPlugViewTimer(PlugViewTimer* timer);

using PlugViewEventHandler = RunLoopEventHandler;

// Registers a handler firing the core's callback handle whenever fd has input, with the run loop
// the view's frame offers. Null, with no reference left held, when there is none or the host
// refuses.
PlugViewEventHandler* startPlugViewEventHandler(PlugViewObject* view, uintptr_t callback, int fd);
// Unregisters the handler and drops the framework's reference; null does nothing.
void stopPlugViewEventHandler(PlugViewEventHandler* handler);

}  // namespace kestle::abi
