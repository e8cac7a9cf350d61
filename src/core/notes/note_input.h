// Host note events into the framework's event records: per block the host's input list is
// converted once and put in offset order, and each block or chunk then gets the events of its
// own range. Framework core, behind the bridge: the one place where VST 3 event records become
// midi::Event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "abi/host/host_objects.h"
#include "framework/process/context.h"
#include "midi/event.h"
#include "pluginterfaces/vst/ivstevents.h"

namespace kestle::core {

// The most input notes one block carries to the processor once processing is set up; the rest
// of a block's notes are dropped and counted. Hosts send a few per block; this leaves room for
// one on every second frame of a 8192-frame block.
inline constexpr size_t kMaxBlockEvents = 4096;

// A host note-on or note-off as a framework event; false for every other kind. The channel and
// pitch keep only their low byte; bus, flags, position, tuning, length and note ID are dropped.
// Audio thread.
bool convertHostEvent(const Steinberg::Vst::Event& host, midi::Event& out);

// The input notes of one block: collected from the host's list in list order, and ordered by
// offset (equal offsets in list order) so that a range finds its notes by two searches. The room
// is fixed when it is made, and the context's input queue must have at least as much.
class blockNotes {
 public:
  // Room for `capacity` notes. Main thread (processing setup).
  explicit blockNotes(size_t capacity);

  // Empties, then converts every convertible event of the host's list in list order as far as
  // the room goes, and answers how many convertible events found no room. cEvent is the reused
  // record the host fills; events the host fails to hand over are skipped. A null list leaves
  // the notes empty. Audio thread.
  size_t collect(Steinberg::Vst::IEventList* list, Steinberg::Vst::Event& cEvent) {
    return collect(list, list ? abi::getEventCount(list) : 0, cEvent);
  }
  // The same with the list's count already read (0 for a null list): a block looks at the
  // count first, since hosts pass an empty list with nearly every block.
  size_t collect(Steinberg::Vst::IEventList* list, int32_t count, Steinberg::Vst::Event& cEvent);
  // Refills the context's input queue with the notes of [start, end), their offsets made
  // relative to start; the whole block is [0, block length). A note at the block length belongs
  // to no range. Audio thread.
  void publish(int32_t start, int32_t end, process::Context& ctx) const;

  bool empty() const { return events_.empty(); }
  // The collected notes in list order. Audio thread, or any thread while no block runs.
  std::span<const midi::Event> events() const { return events_; }

 private:
  std::vector<midi::Event> events_;
  // One key per note, ascending: the offset with its sign bit flipped (so that the keys order
  // as the offsets do) above the note's place in events_.
  std::vector<uint64_t> order_;
};

}  // namespace kestle::core
