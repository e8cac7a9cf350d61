// Framework core: the bridge entries behind the plug-view object and its host timers. Each takes
// the view's bridge handle (or a timer's callback handle) and plain values, catches every failure
// for itself and answers 0 kResultOk, 1 kResultFalse or 2 kInvalidArgument. A handle that names
// no view is such a failure: it is logged and answered 1. Main thread, all of them.
#pragma once

#include <cstdint>

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"

namespace kestle::abi {
class PlugViewObject;
}

namespace kestle::core {

using Handle = uintptr_t;

// The editor view of the component's processor for the plug-view object `native`; writes 1 into
// contentScale when the editor scales. The new bridge handle, or 0 for no view.
Handle BridgeEditControllerCreateView(Handle component, abi::PlugViewObject* native,
                                      uint8_t* contentScale);
// The view object's last release: removes an attached editor, then forgets the handle.
void BridgePlugViewDestroy(Handle view);

int32_t BridgePlugViewSupportsPlatform(Handle view, const char* type);
int32_t BridgePlugViewAttach(Handle view, void* parent, const char* type);
int32_t BridgePlugViewRemove(Handle view);
int32_t BridgePlugViewGetSize(Handle view, Steinberg::ViewRect* rect);
int32_t BridgePlugViewResize(Handle view, Steinberg::ViewRect* rect);
int32_t BridgePlugViewCanResize(Handle view);
int32_t BridgePlugViewConstrainSize(Handle view, Steinberg::ViewRect* rect);
int32_t BridgePlugViewWheel(Handle view, float distance);
int32_t BridgePlugViewKey(Handle view, char16_t key, int16_t keyCode, int16_t modifiers,
                          uint8_t down);
int32_t BridgePlugViewFocus(Handle view, uint8_t state);
int32_t BridgePlugViewScale(Handle view, float factor);
// A host run-loop timer fired: runs the callback registered under the handle.
void BridgePlugViewTimerTick(Handle callback);

}  // namespace kestle::core
