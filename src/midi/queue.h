// Offset-ordered note event queues and the input/output pair every process context owns.
// Framework layer. All of this runs on the audio thread; the locks are never contended there and
// only keep a stray call from another thread from corrupting a queue.
#pragma once

#include <atomic>
#include <cstddef>
#include <shared_mutex>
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
  // keep arrival order. Grows only when full. Audio thread.
  void Add(const Event& event);
  // Appends copies of the queued events, in queue order, to list and returns it. Audio thread.
  std::vector<Event>& AppendAllEvents(std::vector<Event>& list) const;
  // Empties the queue; the capacity stays. An empty queue is left alone without taking the lock,
  // and inline: every block clears queues that are nearly always empty. Audio thread.
  void Clear() {
    if (!Empty()) clearEvents();
  }
  // No events queued. Any thread.
  bool Empty() const { return size_.load(std::memory_order_acquire) == 0; }
  // Grows the capacity to at least n, keeping the events. Main thread (processing setup).
  void Reserve(size_t n);
  // Room before the next growth. Any thread.
  size_t Capacity() const;

 private:
  void clearEvents();

  mutable std::shared_mutex mu_;
  std::vector<Event> events_;
  // events_.size(), stored under the write lock after every change and read without it: every
  // block and every chunk clears queues that are nearly always empty, and that should cost one
  // load, not a lock.
  std::atomic<size_t> size_{0};
};

// The input and output queues of one process context (NewEventBuffer).
class EventBuffer {
 public:
  // Both queues. Audio thread.
  void ClearAll() {
    input_.Clear();
    output_.Clear();
  }
  // Audio thread.
  void ClearInput();
  // Audio thread.
  void ClearOutput();
  // Input queue Add. Audio thread.
  void AddInputEvent(const Event& event);
  // Input queue AppendAllEvents. Audio thread.
  std::vector<Event>& AppendInputEvents(std::vector<Event>& list) const;
  // Output queue Add: where a processor leaves the notes it produces. Audio thread.
  void AddOutputEvent(const Event& event);
  // Output queue AppendAllEvents. Audio thread.
  std::vector<Event>& AppendOutputEvents(std::vector<Event>& list) const;
  // Grows the output queue's capacity to at least n. Main thread (processing setup).
  void ReserveOutputEvents(size_t n);

  // The queues themselves, for inspection. Any thread.
  const EventQueue& Input() const { return input_; }
  const EventQueue& Output() const { return output_; }

 private:
  EventQueue input_;
  EventQueue output_;
};

}  // namespace kestle::midi
