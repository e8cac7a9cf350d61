// How a bus is presented to a VST 3 host (framework layer): the BusInfo record and the speaker
// arrangement that goes with a channel count.
#pragma once

#include <cstdint>

#include "framework/bus/info.h"
#include "pluginterfaces/vst/ivstcomponent.h"

namespace kestle::bus {

// The speaker mask for a channel count: the standard layouts for 1, 2 and 4 to 8 channels, the
// lowest n bits for other counts up to 63, all bits from 64 on, none for 0 or fewer.
uint64_t speakerArrangement(int32_t channels);

// Fills the host record from a snapshot; flags is kDefaultActive when the bus is active by
// default. Any thread.
void fillBusInfo(const Info& snapshot, Steinberg::Vst::BusInfo& out);

}  // namespace kestle::bus
