// Notes a processor produced, out to the host's output event list (framework core, behind the
// bridge): the room reserved for them at processing setup and the per-range sending.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/bus/info.h"
#include "framework/process/context.h"
#include "midi/event.h"
#include "pluginterfaces/vst/ivstevents.h"

namespace kestle::core {

inline constexpr int kMinOutputEventCapacity = 128;

// Room for max(128, the processor's own figure) output events in the context's output queue,
// and the same in outputEvents, which is emptied. Call only when there is an event output bus.
// Main thread (processing setup).
void reserveNoteOutput(process::Context& ctx, std::vector<midi::Event>& outputEvents,
                       std::optional<int> processorCapacity);

// sendOutputNotes past its first test: the list is there and the note output bus is active.
// Audio thread.
void sendQueuedNotes(Steinberg::Vst::IEventList* list, process::Context& ctx,
                     std::vector<midi::Event>& outputEvents, int32_t base);

// Sends the note-ons and note-offs of the context's output queue at base + their offset, then
// empties the queue. Only events inside the range (0 ≤ offset < NumSamples()) with note and
// velocity below 128 and channel at most 15 are sent; other kinds are dropped. Without an output
// list or an active note output bus nothing is sent and the queue is left for the next block to
// empty. outputEvents is reused scratch and ends empty. Audio thread. Inline: every block and
// chunk makes the call, nearly always with a host list and without a note output bus, which is
// why the bus is looked at first.
inline void sendOutputNotes(Steinberg::Vst::IEventList* list,
                            const std::optional<bus::Info>& noteOutputBus, process::Context& ctx,
                            std::vector<midi::Event>& outputEvents, int32_t base) {
  if (!noteOutputBus || list == nullptr || !noteOutputBus->Active()) return;
  sendQueuedNotes(list, ctx, outputEvents, base);
}

}  // namespace kestle::core
