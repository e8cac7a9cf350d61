/*
 * Pins how a MIDI event reads its data bytes, prints itself and moves in time, and how a float
 * velocity becomes a MIDI one. The events are plain values, built by a local helper or by
 * NewNoteOn. The helper fills both data bytes whatever the type, so the tests can show that bytes
 * without meaning for a type are left out of accessors and text. The expected texts are exact, so
 * a change to the wording or field order of String() fails here.
 */
#include "midi/event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestle::midi {
namespace {

// Bend and SysEx keep their defaults; a test that needs them sets them afterwards.
Event make(EventType type, uint8_t channel, uint8_t d1, uint8_t d2, int32_t offset) {
  Event e;
  e.Type = type;
  e.Channel = channel;
  e.Data1 = d1;
  e.Data2 = d2;
  e.Offset = offset;
  return e;
}

// The numbers 14 and 255 have no name, so the text falls back to the number itself.
TEST(EventType, NamesAndFallback) {
  EXPECT_EQ(String(EventType::NoteOff), "NoteOff");
  EXPECT_EQ(String(EventType::ChannelPressure), "ChannelPressure");
  EXPECT_EQ(String(EventType::ActiveSensing), "ActiveSensing");
  EXPECT_EQ(String(static_cast<EventType>(14)), "EventType(14)");
  EXPECT_EQ(String(static_cast<EventType>(255)), "EventType(255)");
}

// Each event carries 60 and 100, yet PolyPressure reports velocity 0, because its second byte is a
// pressure. Kinds without a note, and unknown ones, answer 0 for both.
TEST(Event, NoteAndVelocityOnlyForTheirKinds) {
  struct Case {
    EventType type;
    uint8_t note, velocity;
  } cases[] = {
      {EventType::NoteOff, 60, 100},    {EventType::NoteOn, 60, 100},
      {EventType::PolyPressure, 60, 0}, {EventType::ControlChange, 0, 0},
      {EventType::PitchBend, 0, 0},     {static_cast<EventType>(200), 0, 0},
  };
  for (const Case& c : cases) {
    Event e = make(c.type, 1, 60, 100, 0);
    EXPECT_EQ(e.Note(), c.note) << String(c.type);
    EXPECT_EQ(e.Velocity(), c.velocity) << String(c.type);
  }
}

// ProgramChange and ChannelPressure get a second byte of 9 that must not show, and Clock shows
// neither channel nor data. SysEx prints its length, here 3, rather than its bytes.
TEST(Event, TextByKind) {
  Event bend = make(EventType::PitchBend, 2, 0, 0, 3);
  bend.Bend = -8192;
  Event sysex = make(EventType::SysEx, 0, 0, 0, 0);
  sysex.SysEx = {0xF0, 0x7E, 0xF7};
  struct Case {
    Event event;
    const char* text;
  } cases[] = {
      {NewNoteOn(0, 60, 100).ShiftOffset(12), "NoteOn{ch:0, note:60, vel:100, offset:12}"},
      {make(EventType::NoteOff, 15, 127, 0, -1), "NoteOff{ch:15, note:127, vel:0, offset:-1}"},
      {make(EventType::PolyPressure, 1, 2, 3, 4),
       "PolyPressure{ch:1, note:2, pressure:3, offset:4}"},
      {make(EventType::ControlChange, 1, 7, 99, 0),
       "ControlChange{ch:1, ctrl:7, val:99, offset:0}"},
      {make(EventType::ProgramChange, 3, 5, 9, 0), "ProgramChange{ch:3, prog:5, offset:0}"},
      {make(EventType::ChannelPressure, 3, 5, 9, 0), "ChannelPressure{ch:3, pressure:5, offset:0}"},
      {bend, "PitchBend{ch:2, val:-8192, offset:3}"},
      {sysex, "SysEx{bytes:3, offset:0}"},
      {make(EventType::Clock, 1, 2, 3, 8), "Clock{offset:8}"},
      {make(static_cast<EventType>(40), 1, 2, 3, 8), "EventType(40){offset:8}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.event.String(), c.text);
}

TEST(Event, NewNoteOnAndShiftOffsetKeepTheRest) {
  Event on = NewNoteOn(9, 36, 127);
  EXPECT_EQ(on.Type, EventType::NoteOn);
  EXPECT_EQ(on.Offset, 0);
  EXPECT_TRUE(on.SysEx.empty());
  // Each shift returns a new event and adds to the offset: 0 - 4 + 10 = 6. The original stays at
  // 0.
  Event moved = on.ShiftOffset(-4).ShiftOffset(10);
  EXPECT_EQ(moved.Offset, 6);
  EXPECT_EQ(moved.String(), "NoteOn{ch:9, note:36, vel:127, offset:6}");
  EXPECT_EQ(on.Offset, 0);
  // The 32-bit field wraps rather than overflowing.
  EXPECT_EQ(on.ShiftOffset(std::numeric_limits<int32_t>::max()).ShiftOffset(1).Offset,
            std::numeric_limits<int32_t>::min());
}

// The value is scaled by 127, rounded and held within 0 to 127: 1.2 would be 152.4 and gives 127.
// NaN needs a defined answer, as converting it straight to an integer is undefined in C++.
TEST(VelocityToMIDI, RoundsHalvesAwayAndLimits) {
  struct Case {
    float in;
    uint8_t out;
  } cases[] = {
      {0.5f, 64},  // 63.5
      {1.0f, 127},
      {1.2f, 127},
      {1.3f, 127},
      {0.0f, 0},
      {-0.5f, 0},
      {0.003f, 0},  // 0.381
      {0.004f, 1},  // 0.508
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 127},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(velocityToMIDI(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kestle::midi
