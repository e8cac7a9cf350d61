// Interface layer: the calls the plug-view object makes on the host's IPlugFrame and IRunLoop.
// Hosts written in C may leave table slots empty, so each call first checks the object, its table
// and the slot it needs, and gives the answer listed beside it for an unusable one. Main thread.
#pragma once

#include <cstdint>

#include "abi/view/run_loop_interfaces.h"

namespace kestle::abi {

using Steinberg::IPlugFrame;
using Steinberg::IPlugView;
using Steinberg::tresult;
using Steinberg::ViewRect;

// The host's resizeView result; kResultFalse for an unusable frame.
tresult plugFrame_resizeView(IPlugFrame* frame, IPlugView* view, ViewRect* rect);
// The run loop the frame offers, with one reference for the caller; null for an unusable frame,
// a failed query or a null answer.
Steinberg::Linux::IRunLoop* plugFrame_runLoop(IPlugFrame* frame);
// The host's results; kResultFalse for an unusable run loop.
tresult runLoop_registerTimer(Steinberg::Linux::IRunLoop* loop,
                              Steinberg::Linux::ITimerHandler* handler, uint64_t milliseconds);
tresult runLoop_unregisterTimer(Steinberg::Linux::IRunLoop* loop,
                                Steinberg::Linux::ITimerHandler* handler);

}  // namespace kestle::abi
