// Interface layer: restartComponent with kParamValuesChanged.
#include "abi/host/component_handler_restart.h"

#include "abi/host/table.h"

namespace kestle::abi {

namespace slot {
// IComponentHandler's own methods follow FUnknown's three: beginEdit 3, performEdit 4, endEdit 5,
// then restartComponent 6, the highest slot needed here.
constexpr size_t restartComponent = 6;
}

void componentHandler_paramValuesChanged(Steinberg::Vst::IComponentHandler* handler) {
  if (usable(handler, slot::restartComponent)) {
    handler->restartComponent(Steinberg::Vst::kParamValuesChanged);
  }
}

}  // namespace kestle::abi
