// Framework core: the editor bridge's handle table, on the framework's handle table. Lookups copy
// the shared reference inside a short reading, so no reading ever spans a host or editor call and
// a removal never waits for one.
#include "core/view/view_handles.h"

#include "core/view/editor_view_bridge.h"
#include "support/handle_table.h"
#include "support/immortal.h"

namespace kestle::core {

namespace {

// One of the two, fixed once added.
struct viewEntry {
  std::shared_ptr<editorViewBridge> view;
  std::shared_ptr<const timerCallback> timer;
};

using ViewTable = HandleTable<viewEntry>;

ViewTable& viewTable() {
  // Never destroyed: a host may release a view after the module's static destructors ran.
  static ViewTable& table = immortal<ViewTable>();
  return table;
}

}  // namespace

Handle registerView(std::shared_ptr<editorViewBridge> bridge) {
  return viewTable().add(std::make_shared<viewEntry>(viewEntry{std::move(bridge), nullptr}));
}

Handle registerTimerCallback(std::shared_ptr<const timerCallback> callback) {
  return viewTable().add(std::make_shared<viewEntry>(viewEntry{nullptr, std::move(callback)}));
}

std::shared_ptr<editorViewBridge> lookupView(Handle handle) {
  const ViewTable::Reading reading(viewTable());
  const viewEntry* entry = reading.find(handle);
  return entry ? entry->view : nullptr;
}

std::shared_ptr<const timerCallback> lookupTimerCallback(Handle handle) {
  const ViewTable::Reading reading(viewTable());
  const viewEntry* entry = reading.find(handle);
  return entry ? entry->timer : nullptr;
}

void deleteViewHandle(Handle handle) {
  // The entry goes here, outside the table's lock: its last reference may destroy an editor,
  // which may start or stop timers.
  viewTable().remove(handle);
}

}  // namespace kestle::core
