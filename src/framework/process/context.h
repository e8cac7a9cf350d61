// The process context (framework layer): the record through which one block, or one chunk of a
// block, reaches a processor's ProcessAudio — channels, length, rate, per-bus views, collected
// parameter changes, transport and note event queues. Made once per processing setup and reused
// for every block: nothing a block calls allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "framework/param/registry.h"
#include "framework/process/multibus.h"
#include "framework/process/parameter_change.h"
#include "framework/process/transport.h"
#include "midi/queue.h"

namespace kestle::process {

class Context {
 public:
  // Entries of the change area: at least 128, at most 16384, else the maximum block size.
  static constexpr int32_t kMinParameterChanges = 128;
  static constexpr int32_t kMaxParameterChanges = 16384;

  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // Input and output channels of the current block or chunk, bus after bus.
  std::vector<Channel> Input;
  std::vector<Channel> Output;
  double SampleRate = 0;
  // Per-bus views; none until a processing setup with a bus configuration attaches them.
  std::unique_ptr<MultiBusContext> Buses;
  // The host's transport for the block: processors read it and never write it, since a block
  // rewrites only what the host changed.
  TransportInfo Transport;

  // Audio thread. n below 0 counts as 0. The block path's small calls are inline: every block
  // makes them.
  void SetNumSamples(int32_t n) {
    numSamples_ = n < 0 ? 0 : n;
    hasNumSamples_ = true;
  }
  // The explicit length once set; before that the length of the first input channel, or of the
  // first output channel when there is no non-empty first input channel, or 0. Audio thread.
  int32_t NumSamples() const { return hasNumSamples_ ? numSamples_ : channelLength(); }
  // Zeroes every output channel over its whole length. Audio thread.
  void Clear();

  // Stores a point in the change area. A full area never grows: the point replaces the value
  // and offset of the latest entry with the same ID (coalesced), or is dropped. Audio thread.
  // Inline while the area has room: a block stores each of its points.
  void AddParameterChange(uint32_t id, double value, int32_t offset) {
    if (static_cast<size_t>(changeCount_) < paramChanges_.size()) {
      paramChanges_[static_cast<size_t>(changeCount_++)] = ParameterChange{id, value, offset};
    } else {
      addToFullArea(id, value, offset);
    }
  }
  // The collected points, in collection order until sorted. Audio thread.
  std::span<const ParameterChange> GetParameterChanges() const {
    return std::span<const ParameterChange>(paramChanges_).first(static_cast<size_t>(changeCount_));
  }
  bool HasParameterChanges() const { return changeCount_ > 0; }
  // Points merged into an earlier entry, and points lost, since the last reset. Audio thread.
  int32_t CoalescedParameterChanges() const { return coalescedCount_; }
  int32_t DroppedParameterChanges() const { return droppedCount_; }
  // Empties the change area and zeroes both counters. Audio thread.
  void ResetParameterChanges() {
    changeCount_ = 0;
    coalescedCount_ = 0;
    droppedCount_ = 0;
    latestIndexed_ = false;
  }
  // Stable sort by sample offset: equal offsets keep collection order. Audio thread.
  void SortParameterChanges();
  // Sets the registered parameter's normalized value (non-finite values are ignored, others
  // clamped to 0 … 1); an unknown ID changes nothing. The offset is not used. Audio thread.
  void ApplyParameterChange(uint32_t id, int32_t offset, double value);

  // Note events. All audio thread, except the two reservations (main thread, setup). The
  // queues never grow on the audio thread: an event beyond a queue's room is dropped, and Add
  // answers false.
  void ClearAllEvents() { events_.ClearAll(); }
  void ClearInputEvents() { events_.ClearInput(); }
  void ClearOutputEvents() { events_.ClearOutput(); }
  // Inserts in offset order; equal offsets keep arrival order.
  bool AddInputEvent(const midi::Event& event) { return events_.AddInputEvent(event); }
  // Appends the events of the current range to list, in offset order, and returns it.
  std::vector<midi::Event>& AppendInputEvents(std::vector<midi::Event>& list) const {
    return events_.AppendInputEvents(list);
  }
  // Where a processor leaves the notes it sends, offsets relative to the current range.
  bool AddOutputEvent(const midi::Event& event) { return events_.AddOutputEvent(event); }
  std::vector<midi::Event>& AppendOutputEvents(std::vector<midi::Event>& list) const {
    return events_.AppendOutputEvents(list);
  }
  void ReserveInputEvents(size_t n) { events_.ReserveInputEvents(n); }
  void ReserveOutputEvents(size_t n) { events_.ReserveOutputEvents(n); }
  // The queues themselves, for inspection. Any thread.
  const midi::EventBuffer& Events() const { return events_; }

 private:
  friend std::unique_ptr<Context> NewContext(int32_t maxBlockSize,
                                             std::shared_ptr<param::Registry> params);
  Context(int32_t maxBlockSize, std::shared_ptr<param::Registry> params);

  int32_t numSamples_ = 0;
  bool hasNumSamples_ = false;
  // NumSamples before a length was set.
  int32_t channelLength() const;
  std::shared_ptr<param::Registry> params_;
  std::vector<ParameterChange> paramChanges_;  // fixed length: the area's capacity
  std::vector<ParameterChange> sortScratch_;   // same length, for the stable sort
  // AddParameterChange once the area is full: coalesce or drop.
  void addToFullArea(uint32_t id, double value, int32_t offset);
  // Once the area is full, (ID, index) of every entry sorted, so that a further point finds the
  // latest entry of its ID in log time; built at the first point that finds the area full.
  void indexLatest();
  std::vector<std::pair<uint32_t, int32_t>> latest_;  // same length
  bool latestIndexed_ = false;
  int32_t changeCount_ = 0;
  int32_t coalescedCount_ = 0;
  int32_t droppedCount_ = 0;
  midi::EventBuffer events_;
};

// A context for blocks of up to maxBlockSize samples whose changes go to params (may be null).
// Main thread (component creation and processing setup).
std::unique_ptr<Context> NewContext(int32_t maxBlockSize, std::shared_ptr<param::Registry> params);

}  // namespace kestle::process
