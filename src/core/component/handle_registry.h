// Framework core: the process-wide table from instance handles to their wrappers. Writers
// (instance creation and final release) are serialised inside the table; readers take no lock
// and no count: a componentReading keeps every wrapper it finds alive until it ends. The table is
// never destroyed, so a host that releases an instance from its own static destructors, after
// the module's, still finds it.
#pragma once

#include <memory>

#include "core/component/component_wrapper.h"
#include "support/handle_table.h"
#include "support/immortal.h"

namespace kestle::core {

using ComponentTable = HandleTable<componentWrapper>;

// The process's table. Never destroyed: instances may be released after the module's static
// destructors ran. Inline, since every bridge entry asks for it. Any thread.
inline ComponentTable& componentTable() {
  static ComponentTable& table = immortal<ComponentTable>();
  return table;
}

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
// Any thread but the audio thread. Takes something an instance replaced that a bridge entry may
// still be using (already unpublished with a seq_cst store); it goes on this or a later
// writer's thread once every entry that began before has ended. Never waits: the caller is
// usually inside an entry itself.
void retireBehindEntries(std::shared_ptr<const void> replaced);
// Any thread but the audio thread: the live instance of a handle, shared, or null. The shared
// copy may be the wrapper's last reference; the audio thread uses a componentReading.
std::shared_ptr<componentWrapper> lookupComponent(Handle handle);

}  // namespace kestle::core
