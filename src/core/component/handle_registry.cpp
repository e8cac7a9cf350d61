// Framework core: the handle registry.
#include "core/component/handle_registry.h"

#include "support/published.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace kestle::core {

namespace {

using Table = std::vector<std::shared_ptr<componentWrapper>>;

struct Registry {
  Published<const Table> componentTable;
  std::mutex componentsMu;
  Handle nextID = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Callers hold componentsMu.
void storeComponent(Registry& r, Handle index, std::shared_ptr<componentWrapper> wrapper) {
  std::shared_ptr<const Table> current = r.componentTable.load();
  auto next = std::make_shared<Table>();
  const size_t length = current ? current->size() : 0;
  next->reserve(std::max<size_t>(length, index + 1));
  if (current) *next = *current;
  if (next->size() < index + 1) next->resize(index + 1);
  (*next)[index] = std::move(wrapper);
  r.componentTable.store(std::move(next));
}

}  // namespace

Handle registerComponent(std::shared_ptr<componentWrapper> wrapper) {
  Registry& r = registry();
  std::lock_guard lock(r.componentsMu);
  const Handle handle = r.nextID++;
  wrapper->id = handle;
  storeComponent(r, handle, std::move(wrapper));
  return handle;
}

std::shared_ptr<componentWrapper> unregisterComponent(Handle handle) {
  Registry& r = registry();
  std::lock_guard lock(r.componentsMu);
  std::shared_ptr<const Table> table = r.componentTable.load();
  if (!table || static_cast<intptr_t>(handle) <= 0 || handle >= table->size()) return nullptr;
  std::shared_ptr<componentWrapper> wrapper = (*table)[handle];
  if (!wrapper) return nullptr;
  storeComponent(r, handle, nullptr);
  return wrapper;
}

std::shared_ptr<componentWrapper> lookupComponent(Handle handle) {
  if (handle == 0 || static_cast<intptr_t>(handle) < 0) return nullptr;
  std::shared_ptr<const Table> table = registry().componentTable.load();
  if (!table || handle >= table->size()) return nullptr;
  return (*table)[handle];
}

}  // namespace kestle::core
