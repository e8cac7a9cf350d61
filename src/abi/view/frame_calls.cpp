// Interface layer: the checked resize call on the host's plug frame.
#include "abi/view/frame_calls.h"

#include "abi/host/table.h"

namespace kestle::abi {

namespace slot {
constexpr size_t resizeView = 3;
}

tresult plugFrame_resizeView(IPlugFrame* frame, IPlugView* view, ViewRect* rect) {
  return usable(frame, slot::resizeView) ? frame->resizeView(view, rect) : Steinberg::kResultFalse;
}

}  // namespace kestle::abi
