// Interface layer: the calls the framework makes on the host's component handler (edit gestures,
// latency changes, the project's dirty mark). Each answers the host's result, or the fixed answer
// for an unusable handler. Any thread; the caller holds its own reference on the handler.
#pragma once

#include <cstdint>

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace kestle::abi {

using Steinberg::tresult;
using Steinberg::Vst::IComponentHandler;

// kResultFalse for an unusable handler.
tresult componentHandler_beginEdit(IComponentHandler* handler, uint32_t id);
tresult componentHandler_performEdit(IComponentHandler* handler, uint32_t id, double value);
tresult componentHandler_endEdit(IComponentHandler* handler, uint32_t id);
// restartComponent with kLatencyChanged; nothing for an unusable handler.
void componentHandler_latencyChanged(IComponentHandler* handler);
// Asks for IComponentHandler2 and calls setDirty(true) on it, then releases it. kNotImplemented
// when the query slot is missing, the query fails or the answer has no setDirty.
tresult componentHandler_setDirty(IComponentHandler* handler);

// kInvalidArgument: how the core obtains that code for the editor's host calls.
tresult editor_invalid_argument();

}  // namespace kestle::abi
