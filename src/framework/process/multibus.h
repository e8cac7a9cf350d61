// Per-bus views of a block's audio channels (framework layer): which channels of the context's
// flat lists belong to which bus, next to the bus's description.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "framework/bus/configuration.h"
#include "framework/bus/info.h"

namespace kestle::process {

// A view of host memory, valid only during the current ProcessAudio call.
using Channel = std::span<float>;

struct BusBuffers {
  // The bus's part of a flat channel list (the context's, or a chunk's); empty when the bus is
  // not mapped for this block. Whoever fills the list reserves its capacity up front, so the
  // view never sees the list move.
  std::span<const Channel> Channels;
  // Snapshot taken at processing setup. Copying it copies a name and a shared flag, so views
  // for chunks are made once at setup and only their Channels change per chunk.
  bus::Info BusInfo;
};

struct MultiBusContext {
  std::vector<BusBuffers> InputBuses;   // one per audio input bus, in bus order
  std::vector<BusBuffers> OutputBuses;  // one per audio output bus, in bus order
  std::shared_ptr<const bus::Configuration> BusConfig;
};

// Empty bus lists; the caller adds one view per bus. Main thread (processing setup).
std::unique_ptr<MultiBusContext> NewMultiBusContext(
    std::shared_ptr<const bus::Configuration> config);

}  // namespace kestle::process
