// One collected parameter point of a block and the allocation-free stable sort by sample offset
// that orders them for sample-accurate processing (framework layer).
#pragma once

#include <cstdint>
#include <span>

namespace kestle::process {

struct ParameterChange {
  uint32_t ParamID = 0;
  double Value = 0;          // normalized
  int32_t SampleOffset = 0;  // as the host gave it, not clamped
};

// Sorts by SampleOffset ascending; equal offsets keep their order. scratch must hold at least
// as many entries as changes; nothing is allocated. Any thread.
void stableSortByOffset(std::span<ParameterChange> changes, std::span<ParameterChange> scratch);

}  // namespace kestle::process
