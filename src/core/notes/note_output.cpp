// Processor notes out to the host (framework core).
#include "core/notes/note_output.h"

#include <algorithm>

#include "abi/host/host_objects.h"

namespace kestle::core {

void reserveNoteOutput(process::Context& ctx, std::vector<midi::Event>& outputEvents,
                       std::optional<int> processorCapacity) {
  int capacity = kMinOutputEventCapacity;
  // The processor can only raise the room: 64 still gives 128, 500 gives 500. A negative figure
  // also ends at 128, so the casts to size_t below never wrap.
  if (processorCapacity) capacity = std::max(capacity, *processorCapacity);
  ctx.ReserveOutputEvents(static_cast<size_t>(capacity));
  outputEvents.clear();
  outputEvents.reserve(static_cast<size_t>(capacity));
}

// sendOutputNotes once the list and an active note output bus are there.
void sendQueuedNotes(Steinberg::Vst::IEventList* list, process::Context& ctx,
                     std::vector<midi::Event>& outputEvents, int32_t base) {
  outputEvents.clear();
  ctx.AppendOutputEvents(outputEvents);
  const int32_t length = ctx.NumSamples();
  for (const midi::Event& e : outputEvents) {
    // Offsets count from the start of this range: with 256 samples, 255 is the last one sent.
    if (e.Offset < 0 || e.Offset >= length || e.Note() >= 128 || e.Velocity() >= 128) continue;
    if (e.Channel > 15) continue;
    if (e.Type != midi::EventType::NoteOff && e.Type != midi::EventType::NoteOn) continue;
    // The host counts from the start of its block: offset 10 in a range at base 512 goes out as
    // 522.
    abi::addOutputNote(list, base + e.Offset, e.Channel, e.Note(), e.Velocity(),
                       e.Type == midi::EventType::NoteOn);
  }
  outputEvents.clear();
  // Skipped notes are cleared along with the sent ones, so none comes up again in the next range.
  ctx.ClearOutputEvents();
}

}  // namespace kestle::core
