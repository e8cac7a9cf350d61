// The parameters of one processor (framework layer), by ID and in registration order. The order
// is the host's parameter index and the order of the saved state.
#pragma once

#include <array>
#include <atomic>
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
// registry. The lock guards only the map, never a value. The registration order is kept where
// entries never move, so that reading it by position takes no lock.
class Registry {
 public:
  Registry() = default;
  ~Registry();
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
  // Null when index < 0 or index >= Count(). Any thread, lock-free.
  Parameter* GetByIndex(int32_t index) const;
  // Any thread, lock-free.
  int32_t Count() const;
  // A new list in registration order (allocates).
  std::vector<Parameter*> All() const;
  // The parameter with the ID among those registered at position `from` or later, null when
  // none is: for a caller that has the first `from` in a table of its own. Any thread, the audio
  // thread included: lock-free, allocates nothing; costs a look at each of those parameters.
  Parameter* FindRegisteredSince(int32_t from, uint32_t id) const;

 private:
  Parameter* find(uint32_t id) const;
  // Registration position i: segment k holds kFirstSegment << k positions and never moves. 28
  // segments hold more positions than a signed 32-bit count can name.
  static constexpr size_t kFirstSegment = 16;
  static constexpr size_t kSegments = 28;
  static std::pair<size_t, size_t> segmentOf(size_t i);
  Parameter* at(size_t i) const;

  std::unordered_map<uint32_t, std::shared_ptr<Parameter>> params_;
  mutable std::shared_mutex mu_;
  // Written under mu_'s write lock, entry first, then the count (release); read without a lock.
  std::array<std::atomic<Parameter**>, kSegments> order_{};
  std::atomic<size_t> count_{0};
};

}  // namespace kestle::param
