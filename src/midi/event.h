// Note events as the framework hands them to processors: the record, its kinds and its text form.
// Framework layer; nothing here knows about VST 3 records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestle::midi {

enum class EventType : uint8_t {
  NoteOff = 0,
  NoteOn = 1,
  PolyPressure = 2,
  ControlChange = 3,
  ProgramChange = 4,
  ChannelPressure = 5,
  PitchBend = 6,
  SysEx = 7,
  Clock = 8,
  Start = 9,
  Stop = 10,
  Continue = 11,
  Reset = 12,
  ActiveSensing = 13,
};

// "NoteOn", …; values without a name read "EventType(%d)". Any thread.
std::string String(EventType type);

// A plain record. Notes carry no payload, so copying one never allocates.
struct Event {
  std::vector<uint8_t> SysEx;  // system-exclusive payload; empty for notes
  int32_t Offset = 0;          // sample position within the block or chunk it belongs to
  int16_t Bend = 0;
  EventType Type = EventType::NoteOff;
  uint8_t Channel = 0;
  uint8_t Data1 = 0;  // note, controller or program, by kind
  uint8_t Data2 = 0;  // velocity, pressure or controller value, by kind

  // Data1 for note-off, note-on and poly pressure, else 0. Any thread.
  uint8_t Note() const;
  // Data2 for note-off and note-on, else 0. Any thread.
  uint8_t Velocity() const;
  // A copy with Offset moved by delta. Any thread.
  Event ShiftOffset(int32_t delta) const;
  // For example "NoteOn{ch:0, note:60, vel:100, offset:12}". Any thread.
  std::string String() const;
};

// A note-on at offset 0 without payload. Any thread.
Event NewNoteOn(uint8_t channel, uint8_t note, uint8_t velocity);

// A host velocity in [0, 1] as a MIDI byte: × 127, halves away from zero, limited to 0 … 127;
// NaN gives 0. Any thread.
uint8_t velocityToMIDI(float velocity);

}  // namespace kestle::midi
