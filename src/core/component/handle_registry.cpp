// Framework core: the handle registry.
#include "core/component/handle_registry.h"

#include "support/immortal.h"

namespace kestle::core {

ComponentTable& componentTable() {
  // Never destroyed: instances may be released after the module's static destructors ran.
  static ComponentTable& table = immortal<ComponentTable>();
  return table;
}

Handle registerComponent(std::shared_ptr<componentWrapper> wrapper) {
  componentWrapper* w = wrapper.get();
  return componentTable().add(std::move(wrapper), [w](Handle handle) { w->id = handle; });
}

std::shared_ptr<componentWrapper> unregisterComponent(Handle handle) {
  return componentTable().remove(handle);
}

std::shared_ptr<componentWrapper> lookupComponent(Handle handle) {
  componentReading reading;
  componentWrapper* w = reading.find(handle);
  return w ? w->shared_from_this() : nullptr;
}

}  // namespace kestle::core
