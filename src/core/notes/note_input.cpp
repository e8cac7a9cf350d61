// Host note events in: conversion, per-block collection, per-range publishing (framework core).
#include "core/notes/note_input.h"

#include "abi/host/host_objects.h"

namespace kestle::core {

namespace {

uint8_t lowByte(int16_t v) {
  return static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF);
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

void collectInputEvents(Steinberg::Vst::IEventList* list, Steinberg::Vst::Event& cEvent,
                        std::vector<midi::Event>& blockEvents) {
  blockEvents.clear();
  if (list == nullptr) return;
  const int32_t count = abi::getEventCount(list);
  midi::Event converted;
  for (int32_t i = 0; i < count; ++i) {
    if (abi::getEvent(list, i, &cEvent) != Steinberg::kResultOk) continue;
    if (convertHostEvent(cEvent, converted)) blockEvents.push_back(converted);
  }
}

void publishInputEvents(const std::vector<midi::Event>& blockEvents, int32_t start, int32_t end,
                        process::Context& ctx) {
  ctx.ClearInputEvents();
  for (const midi::Event& e : blockEvents) {
    if (start <= e.Offset && e.Offset < end) ctx.AddInputEvent(e.ShiftOffset(-start));
  }
}

}  // namespace kestle::core
