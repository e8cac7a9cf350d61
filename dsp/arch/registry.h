// The registry of biquad block kernels, one entry per instruction-set level. DSP layer.
// Every kernel is registered whatever the processor supports; a caller picks one with Best,
// passing the level the processor offers.
#pragma once

#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "dsp/arch/kernels.h"

namespace kestle::dsp {

// Instruction-set levels: 0 plain x86-64, 1 SSE2, 3 AVX2.
inline constexpr int kLevelGeneric = 0;
inline constexpr int kLevelSSE2 = 1;
inline constexpr int kLevelAVX2 = 3;

struct OpEntry {
  std::string Name;
  int SIMDLevel = 0;
  int Priority = 0;
  BlockKernel ProcessBlock = nullptr;
};

class OpRegistry {
 public:
  // Appends an entry. Any thread.
  void Register(std::string name, int simdLevel, int priority, BlockKernel kernel);
  // The entries in registration order (a copy). Any thread.
  std::vector<OpEntry> Entries() const;
  // The entry of highest priority whose level is at most maxLevel; the earlier registered one
  // among equal priorities. Any thread.
  std::optional<OpEntry> Best(int maxLevel);

 private:
  mutable std::shared_mutex mu_;
  std::vector<OpEntry> entries_;
  // Entries sorted by priority in byPriority_; every registration clears it.
  bool sorted_ = false;
  std::vector<OpEntry> byPriority_;
};

// The module's registry, holding "generic", "sse2" and "avx2". Filled at load (or at the first
// call, should that come earlier).
OpRegistry& Global();

// The highest level this processor runs: kLevelAVX2, kLevelSSE2 or kLevelGeneric.
int SupportedSIMDLevel();

}  // namespace kestle::dsp
