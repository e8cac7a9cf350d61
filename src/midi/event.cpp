// Note event kinds, text form and velocity conversion (framework layer).
#include "midi/event.h"

#include <cmath>

#include "support/format.h"

namespace kestle::midi {

std::string String(EventType type) {
  // Indexed by the enumerator's value, so the order must match EventType from 0 to 13; a new kind
  // needs its name at the same position.
  static constexpr const char* kNames[] = {
      "NoteOff",       "NoteOn",          "PolyPressure", "ControlChange",
      "ProgramChange", "ChannelPressure", "PitchBend",    "SysEx",
      "Clock",         "Start",           "Stop",         "Continue",
      "Reset",         "ActiveSensing",
  };
  auto value = static_cast<uint8_t>(type);
  if (value < std::size(kNames)) return kNames[value];
  return format("EventType(%d)", value);
}

uint8_t Event::Note() const {
  // Relies on NoteOff, NoteOn and PolyPressure being the values 0 to 2; renumbering the kinds
  // would break this test.
  return static_cast<uint8_t>(Type) <= static_cast<uint8_t>(EventType::PolyPressure) ? Data1 : 0;
}

uint8_t Event::Velocity() const {
  // Poly pressure has a note but no velocity: its second byte is the pressure, so it answers 0
  // here.
  return Type == EventType::NoteOff || Type == EventType::NoteOn ? Data2 : 0;
}

Event Event::ShiftOffset(int32_t delta) const {
  Event shifted = *this;
  // Wraps like the 32-bit field it is instead of overflowing.
  shifted.Offset =
      static_cast<int32_t>(static_cast<uint32_t>(Offset) + static_cast<uint32_t>(delta));
  return shifted;
}

std::string Event::String() const {
  // The qualifier is needed because inside the class the member String hides the free function.
  std::string text = midi::String(Type) + "{";
  switch (Type) {
    case EventType::NoteOff:
    case EventType::NoteOn:
      text += format("ch:%d, note:%d, vel:%d, ", Channel, Data1, Data2);
      break;
    case EventType::PolyPressure:
      text += format("ch:%d, note:%d, pressure:%d, ", Channel, Data1, Data2);
      break;
    case EventType::ControlChange:
      text += format("ch:%d, ctrl:%d, val:%d, ", Channel, Data1, Data2);
      break;
    case EventType::ProgramChange:
      text += format("ch:%d, prog:%d, ", Channel, Data1);
      break;
    case EventType::ChannelPressure:
      text += format("ch:%d, pressure:%d, ", Channel, Data1);
      break;
    case EventType::PitchBend:
      text += format("ch:%d, val:%d, ", Channel, Bend);
      break;
    case EventType::SysEx:
      text += format("bytes:%d, ", SysEx.size());
      break;
    // Kinds without fields of their own, and values without a name, show just the offset, as in
    // "Clock{offset:0}".
    default:
      break;
  }
  return text + format("offset:%d}", Offset);
}

Event NewNoteOn(uint8_t channel, uint8_t note, uint8_t velocity) {
  Event event;
  event.Type = EventType::NoteOn;
  event.Channel = channel;
  event.Data1 = note;
  event.Data2 = velocity;
  return event;
}

uint8_t velocityToMIDI(float velocity) {
  // In double the product is exact, so only the one rounding below decides.
  double scaled = std::round(static_cast<double>(velocity) * 127.0);
  // Written as a negated test because every comparison with NaN is false. The limits must come
  // before the cast, since converting a double outside the byte's range is undefined. For example,
  // 0.5 gives 63.5, which rounds to 64, while 1.5 gives 191 and is cut to 127.
  if (!(scaled > 0)) return 0;  // also NaN
  if (scaled > 127) return 127;
  return static_cast<uint8_t>(scaled);
}

}  // namespace kestle::midi
