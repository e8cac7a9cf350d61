// The kernel registry and the module's global instance. DSP layer.
#include "dsp/arch/registry.h"

#include <algorithm>
#include <mutex>

namespace kestle::dsp {

void OpRegistry::Register(std::string name, int simdLevel, int priority, BlockKernel kernel) {
  std::unique_lock lock(mu_);
  entries_.push_back(OpEntry{std::move(name), simdLevel, priority, kernel});
  // Only marks the order stale; the next Best call rebuilds byPriority_ from entries_.
  sorted_ = false;
}

std::vector<OpEntry> OpRegistry::Entries() const {
  std::shared_lock lock(mu_);
  return entries_;
}

std::optional<OpEntry> OpRegistry::Best(int maxLevel) {
  {
    // Sorting writes byPriority_, so it needs the exclusive lock, which is dropped before the
    // search. A Register slipping in between touches only entries_ and sorted_, so the search
    // still walks a complete sorted list, just without the new entry.
    std::unique_lock lock(mu_);
    if (!sorted_) {
      byPriority_ = entries_;
      std::stable_sort(byPriority_.begin(), byPriority_.end(),
                       [](const OpEntry& a, const OpEntry& b) { return a.Priority > b.Priority; });
      sorted_ = true;
    }
  }
  std::shared_lock lock(mu_);
  for (const OpEntry& e : byPriority_) {
    // The first match wins because priorities descend: with the three built-in kernels and
    // maxLevel 1, "avx2" (level 3) is passed over and "sse2" returned.
    if (e.SIMDLevel <= maxLevel) return e;
  }
  return std::nullopt;
}

OpRegistry& Global() {
  static OpRegistry registry;
  static std::once_flag filled;
  // Concurrent first callers wait here until all three kernels are registered.
  std::call_once(filled, [] {
    registry.Register("generic", kLevelGeneric, 0, ProcessBlockGeneric);
    registry.Register("sse2", kLevelSSE2, 10, ProcessBlockSSE2);
    registry.Register("avx2", kLevelAVX2, 20, ProcessBlockAVX2);
  });
  return registry;
}

namespace {
// Fills the registry when the library is loaded.
[[maybe_unused]] const OpRegistry& filledAtLoad = Global();
}  // namespace

int SupportedSIMDLevel() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return kLevelAVX2;
  if (__builtin_cpu_supports("sse2")) return kLevelSSE2;
  return kLevelGeneric;
}

}  // namespace kestle::dsp
