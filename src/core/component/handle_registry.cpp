// Framework core: the handle registry.
#include "core/component/handle_registry.h"

namespace kestle::core {

Handle registerComponent(std::shared_ptr<componentWrapper> wrapper) {
  componentWrapper* w = wrapper.get();
  const Handle handle = componentTable().add(std::move(wrapper), [w](Handle h) { w->id = h; });
  // A creation is one of the moments at which what earlier entries left behind goes.
  reclaimBehindEntries();
  return handle;
}

std::shared_ptr<componentWrapper> unregisterComponent(Handle handle) {
  return componentTable().remove(handle);
}

void retireBehindEntries(std::shared_ptr<const void> replaced) {
  componentTable().retire(std::move(replaced));
}

size_t reclaimBehindEntries(std::chrono::nanoseconds patience) {
  return componentTable().reclaim(patience);
}

size_t pendingBehindEntries() {
  return componentTable().pending();
}

void skipHandlesTo(Handle next) {
  componentTable().skipTo(next);
}

namespace {

// What is still retired when the module is unloaded or the process ends goes with it; the table
// itself stays for calls from the host's own static destructors.
struct reclaimAtExit {
  ~reclaimAtExit() { reclaimBehindEntries(Reclaimer::kPatience); }
} atExit;

}  // namespace

std::shared_ptr<componentWrapper> lookupComponent(Handle handle) {
  componentReading reading;
  componentWrapper* w = reading.find(handle);
  return w ? w->shared_from_this() : nullptr;
}

}  // namespace kestle::core
