// Framework core: the process-wide table from instance handles to their wrappers. Writers
// (instance creation and final release) are serialised inside the table; readers take no lock
// and no count: a componentReading keeps every wrapper it finds alive until it ends. The table is
// never destroyed, so a host that releases an instance from its own static destructors, after
// the module's, still finds it.
#pragma once

#include <memory>

#include "core/component/component_wrapper.h"
#include "support/handle_table.h"

namespace kestle::core {

using ComponentTable = HandleTable<componentWrapper>;

// The process's table. Any thread.
ComponentTable& componentTable();

// A read section over the handle table: wait-free, allocates and frees nothing. Any thread.
class componentReading {
 public:
  componentReading() noexcept : reading_(componentTable()) {}
  // The live instance of a handle, valid while this reading lives; null for none.
  componentWrapper* find(Handle handle) const noexcept { return reading_.find(handle); }

 private:
  ComponentTable::Reading reading_;
};

// Main thread (instance creation). Hands out the next handle and stores it in the wrapper
// before the wrapper can be found; 0 once handles are used up.
Handle registerComponent(std::shared_ptr<componentWrapper> wrapper);
// Any thread but the audio thread (final release). The wrapper that was registered, now
// removed; null for a handle that names no live instance. A freed slot is never filled again.
// The table's hold on the wrapper ends once no reading that could have found it runs.
std::shared_ptr<componentWrapper> unregisterComponent(Handle handle);
// Any thread but the audio thread: the live instance of a handle, shared, or null. The shared
// copy may be the wrapper's last reference; the audio thread uses a componentReading.
std::shared_ptr<componentWrapper> lookupComponent(Handle handle);

}  // namespace kestle::core
