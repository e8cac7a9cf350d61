// Framework core: the process-wide table from instance handles to their wrappers. Writers
// (instance creation and final release) are serialised inside the table; readers take no lock
// and no count: a componentReading keeps every wrapper it finds alive until it ends. The table is
// never destroyed, so a host that releases an instance from its own static destructors, after
// the module's, still finds it.
#pragma once

#include <chrono>
#include <cstddef>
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

// Main thread (instance creation), outside every lock. Hands out the next handle and stores it
// in the wrapper before the wrapper can be found; 0 once handles are used up.
Handle registerComponent(std::shared_ptr<componentWrapper> wrapper);
// Any thread but the audio thread (final release), outside every lock. The wrapper that was
// registered, now removed; null for a handle that names no live instance. A freed slot is never
// filled again. The table's hold on the wrapper ends once no reading that could have found it
// runs. This call never waits for those readings (blocks of other instances on other threads,
// or the caller's own entry when a host releases from a callback): with none running the table
// lets go here, otherwise by the bound of reclaimBehindEntries.
std::shared_ptr<componentWrapper> unregisterComponent(Handle handle);
// Any thread but the audio thread. Takes something an instance replaced that a bridge entry may
// still be using (already unpublished with a seq_cst store); it goes at the next
// reclaimBehindEntries or registry writer once every entry that began before has ended. Frees
// nothing, so the caller may hold its instance's lock.
void retireBehindEntries(std::shared_ptr<const void> replaced);
// Any thread but the audio thread, outside every lock: a moment to free what instances and the
// registry retired, once no entry can still use it. Waits up to `patience` for entries still
// running, unless this thread is inside an entry itself; the moments below never wait. Answers
// how many objects are left.
//
// The bound: a retired object goes at the first of these after every entry that began before
// its retirement has ended — the grace period: two drains of the entries then running, such as
// blocks, a drain ending once each of them has —
//   - a tick of any instance's main-thread route (host run loop or UI timer, every 50 ms);
//   - the end of the next processing setup on the main thread;
//   - the next instance creation or final release;
//   - the module's unloading, or the process's exit.
size_t reclaimBehindEntries(std::chrono::nanoseconds patience = {});
// Objects retired and not yet freed. Any thread.
size_t pendingBehindEntries();
// Moves the next handle forward, never back. For tests that reach the end of the handle range.
void skipHandlesTo(Handle next);
// Any thread but the audio thread: the live instance of a handle, shared, or null. The shared
// copy may be the wrapper's last reference; the audio thread uses a componentReading.
std::shared_ptr<componentWrapper> lookupComponent(Handle handle);

}  // namespace kestle::core
