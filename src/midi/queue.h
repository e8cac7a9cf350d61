// Offset-ordered note event queues and the input/output pair every process context owns.
// Framework layer. A queue belongs to the context it sits in, which one thread uses at a time
// (the audio thread during a block; the main thread only while no block runs), so it takes no
// lock. It never grows while it is filled: its room is reserved at processing setup, and an
// event beyond it is dropped.
#pragma once

#include <cstddef>
#include <vector>

#include "midi/event.h"

namespace kestle::midi {

class EventQueue {
 public:
  static constexpr size_t kInitialCapacity = 128;

  // Empty, with room for kInitialCapacity events (NewEventQueue).
  EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Inserts after every queued event whose offset is at most the event's own, so equal offsets
  // keep arrival order; an event that belongs at the end costs a comparison and a copy. A full
  // queue drops the event and answers false. Audio thread.
  bool Add(const Event& event);
  // Appends copies of the queued events, in queue order, to list and returns it. Audio thread.
  std::vector<Event>& AppendAllEvents(std::vector<Event>& list) const;
  // Empties the queue; the capacity stays. Audio thread.
  void Clear() { events_.clear(); }
  bool Empty() const { return events_.empty(); }
  size_t Size() const { return events_.size(); }
  // Grows the room to at least n, keeping the events. Main thread (processing setup).
  void Reserve(size_t n);
  // Room for events. Any thread while no block runs.
  size_t Capacity() const { return events_.capacity(); }

 private:
  std::vector<Event> events_;
};

// The input and output queues of one process context (NewEventBuffer).
class EventBuffer {
 public:
  // Both queues. Audio thread.
  void ClearAll() {
    input_.Clear();
    output_.Clear();
  }
  void ClearInput() { input_.Clear(); }
  void ClearOutput() { output_.Clear(); }
  // Input queue Add. Audio thread.
  bool AddInputEvent(const Event& event) { return input_.Add(event); }
  // Input queue AppendAllEvents. Audio thread.
  std::vector<Event>& AppendInputEvents(std::vector<Event>& list) const {
    return input_.AppendAllEvents(list);
  }
  // Output queue Add: where a processor leaves the notes it produces. Audio thread.
  bool AddOutputEvent(const Event& event) { return output_.Add(event); }
  // Output queue AppendAllEvents. Audio thread.
  std::vector<Event>& AppendOutputEvents(std::vector<Event>& list) const {
    return output_.AppendAllEvents(list);
  }
  // Grow a queue's room to at least n. Main thread (processing setup).
  void ReserveInputEvents(size_t n) { input_.Reserve(n); }
  void ReserveOutputEvents(size_t n) { output_.Reserve(n); }

  // The queues themselves, for inspection. Any thread while no block runs.
  const EventQueue& Input() const { return input_; }
  const EventQueue& Output() const { return output_; }

 private:
  EventQueue input_;
  EventQueue output_;
};

}  // namespace kestle::midi
