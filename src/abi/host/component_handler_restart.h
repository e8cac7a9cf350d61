// Interface layer: asking the host, through its component handler, to read every parameter value
// again (restartComponent with kParamValuesChanged). Main thread; the caller holds its own
// reference on the handler.
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace kestle::abi {

// Nothing for an unusable handler; the host's answer is not reported.
void componentHandler_paramValuesChanged(Steinberg::Vst::IComponentHandler* handler);

}  // namespace kestle::abi
