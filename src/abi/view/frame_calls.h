// Interface layer: the call the plug-view object makes on the host's IPlugFrame. Hosts written in
// C may leave table slots empty, so the call first checks the frame, its table and the slot.
// Main thread.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

namespace kestle::abi {

using Steinberg::IPlugFrame;
using Steinberg::IPlugView;
using Steinberg::tresult;
using Steinberg::ViewRect;

// The host's resizeView result; kResultFalse for an unusable frame.
tresult plugFrame_resizeView(IPlugFrame* frame, IPlugView* view, ViewRect* rect);

}  // namespace kestle::abi
