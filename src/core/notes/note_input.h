// Host note events into the framework's event records: per block the host's input list is
// converted once, and each block or chunk then gets the events of its own range.
// Framework core, behind the bridge: the one place where VST 3 event records become midi::Event.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/process/context.h"
#include "midi/event.h"
#include "pluginterfaces/vst/ivstevents.h"

namespace kestle::core {

// A host note-on or note-off as a framework event; false for every other kind. The channel and
// pitch keep only their low byte; bus, flags, position, tuning, length and note ID are dropped.
// Audio thread.
bool convertHostEvent(const Steinberg::Vst::Event& host, midi::Event& out);

// Empties blockEvents, then appends every convertible event of the host's list in list order.
// cEvent is the reused record the host fills; events the host fails to hand over are skipped.
// A null list leaves blockEvents empty. Audio thread.
void collectInputEvents(Steinberg::Vst::IEventList* list, Steinberg::Vst::Event& cEvent,
                        std::vector<midi::Event>& blockEvents);

// Refills the context's input queue with the events of [start, end), their offsets made relative
// to start; the whole block is [0, block length). An event at the block length belongs to no
// range. Audio thread.
void publishInputEvents(const std::vector<midi::Event>& blockEvents, int32_t start, int32_t end,
                        process::Context& ctx);

}  // namespace kestle::core
