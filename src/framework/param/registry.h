// The parameters of one processor (framework layer), by ID and in registration order. The order
// is the host's parameter index and the order of the saved state.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/param/parameter.h"
#include "support/error.h"

namespace kestle::param {

// Lookups hand out plain pointers: parameters are never removed, so each lives as long as the
// registry. The lock guards only the map and the order, never a value.
class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Main thread, while the processor is constructed. Adds in argument order and stops at the
  // first ID already present ("parameter ID already registered: <id>"), keeping those before it.
  Error Add(std::span<const std::shared_ptr<Parameter>> params);
  Error Add(std::initializer_list<std::shared_ptr<Parameter>> params);

  // Any thread (the read lock is held for the lookup only).
  std::pair<Parameter*, bool> GetOK(uint32_t id) const;
  // Null when not registered.
  Parameter* Get(uint32_t id) const;
  // The current normalized value; nothing when not registered.
  std::optional<double> GetNormalized(uint32_t id) const;
  // Null when index < 0 or index >= Count().
  Parameter* GetByIndex(int32_t index) const;
  int32_t Count() const;
  // A new list in registration order (allocates).
  std::vector<Parameter*> All() const;

 private:
  Parameter* find(uint32_t id) const;

  std::unordered_map<uint32_t, std::shared_ptr<Parameter>> params_;
  std::vector<Parameter*> order_;
  mutable std::shared_mutex mu_;
};

}  // namespace kestle::param
