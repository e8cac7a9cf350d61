// Framework core: the editor bridge's handle table, a map under one mutex.
#include "core/view/view_handles.h"

#include <mutex>
#include <unordered_map>

#include "core/view/editor_view_bridge.h"

namespace kestle::core {

namespace {

struct Entry {
  std::shared_ptr<editorViewBridge> view;
  std::shared_ptr<const timerCallback> timer;
};

struct Table {
  std::mutex mu;
  std::unordered_map<Handle, Entry> entries;
  Handle nextID = 1;
};

Table& table() {
  static Table* t = new Table;  // lives for the process: a late host call may still look up
  return *t;
}

Handle add(Entry entry) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  const Handle handle = t.nextID++;
  t.entries.emplace(handle, std::move(entry));
  return handle;
}

Entry find(Handle handle) {
  Table& t = table();
  std::lock_guard lock(t.mu);
  auto it = t.entries.find(handle);
  return it != t.entries.end() ? it->second : Entry{};
}

}  // namespace

Handle registerView(std::shared_ptr<editorViewBridge> bridge) {
  return add({std::move(bridge), nullptr});
}

Handle registerTimerCallback(std::shared_ptr<const timerCallback> callback) {
  return add({nullptr, std::move(callback)});
}

std::shared_ptr<editorViewBridge> lookupView(Handle handle) {
  return find(handle).view;
}

std::shared_ptr<const timerCallback> lookupTimerCallback(Handle handle) {
  return find(handle).timer;
}

void deleteViewHandle(Handle handle) {
  Entry gone;
  {
    Table& t = table();
    std::lock_guard lock(t.mu);
    auto it = t.entries.find(handle);
    if (it == t.entries.end()) return;
    gone = std::move(it->second);
    t.entries.erase(it);
  }
  // Outside the lock: the last reference may destroy an editor, which may start or stop timers.
}

}  // namespace kestle::core
