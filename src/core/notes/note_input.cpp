// Host note events in: conversion, per-block collection and ordering, per-range publishing
// (framework core).
#include "core/notes/note_input.h"

#include <algorithm>

namespace kestle::core {

namespace {

uint8_t lowByte(int16_t v) {
  return static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
}

// The first key of an offset: below every note at that offset, above every note before it.
uint64_t keyOf(int32_t offset) {
  return uint64_t{static_cast<uint32_t>(offset) ^ 0x80000000u} << 32;
}

}  // namespace

bool convertHostEvent(const Steinberg::Vst::Event& host, midi::Event& out) {
  using HostEvent = Steinberg::Vst::Event;
  switch (host.type) {
    case HostEvent::kNoteOnEvent:
      out = midi::NewNoteOn(lowByte(host.noteOn.channel), lowByte(host.noteOn.pitch),
                            midi::velocityToMIDI(host.noteOn.velocity));
      break;
    case HostEvent::kNoteOffEvent:
      out = midi::Event{};
      out.Type = midi::EventType::NoteOff;
      out.Channel = lowByte(host.noteOff.channel);
      out.Data1 = lowByte(host.noteOff.pitch);
      out.Data2 = midi::velocityToMIDI(host.noteOff.velocity);
      break;
    default:
      return false;
  }
  out.Offset = host.sampleOffset;
  return true;
}

blockNotes::blockNotes(size_t capacity) {
  events_.reserve(capacity);
  order_.reserve(capacity);
}

size_t blockNotes::collect(Steinberg::Vst::IEventList* list, int32_t count,
                           Steinberg::Vst::Event& cEvent) {
  if (count <= 0 && events_.empty()) return 0;
  events_.clear();
  order_.clear();
  size_t dropped = 0;
  midi::Event converted;
  for (int32_t i = 0; i < count; ++i) {
    if (abi::getEvent(list, i, &cEvent) != Steinberg::kResultOk) continue;
    if (!convertHostEvent(cEvent, converted)) continue;
    if (events_.size() == events_.capacity()) {
      ++dropped;
      continue;
    }
    order_.push_back(keyOf(converted.Offset) | events_.size());
    events_.push_back(converted);
  }
  // Hosts send their lists in offset order, which leaves nothing to sort. The keys are unique,
  // so any sort keeps equal offsets in list order; std::sort works in place.
  if (!std::is_sorted(order_.begin(), order_.end())) std::sort(order_.begin(), order_.end());
  return dropped;
}

void blockNotes::publish(int32_t start, int32_t end, process::Context& ctx) const {
  ctx.ClearInputEvents();
  const auto first = std::lower_bound(order_.begin(), order_.end(), keyOf(start));
  const auto last = std::lower_bound(first, order_.end(), keyOf(end));
  // In offset order, so every Add lands at the end of the queue.
  for (auto k = first; k != last; ++k) {
    ctx.AddInputEvent(events_[static_cast<size_t>(*k & 0xFFFFFFFFu)].ShiftOffset(-start));
  }
}

}  // namespace kestle::core
