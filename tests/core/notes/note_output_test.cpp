#include "core/notes/note_output.h"

#include <gtest/gtest.h>

#include "core/notes/host_event_list.h"
#include "fake_event_list.h"

namespace kestle::core {
namespace {

using Steinberg::Vst::Event;
using testing::FakeEventList;

midi::Event note(midi::EventType type, uint8_t channel, uint8_t pitch, uint8_t velocity,
                 int32_t offset) {
  midi::Event e;
  e.Type = type;
  e.Channel = channel;
  e.Data1 = pitch;
  e.Data2 = velocity;
  e.Offset = offset;
  return e;
}

std::optional<bus::Info> eventOutput() {
  return bus::newInfo(bus::MediaType::Event, bus::Direction::Output, 1, "Note Out");
}

size_t queued(const process::Context& ctx) {
  std::vector<midi::Event> out;
  return ctx.AppendOutputEvents(out).size();
}

TEST(MakeOutputNote, FillsTheHostRecord) {
  Event on = makeOutputNote(37, 15, 127, 64, true);
  EXPECT_EQ(on.busIndex, 0);
  EXPECT_EQ(on.sampleOffset, 37);
  EXPECT_EQ(on.ppqPosition, 0);
  EXPECT_EQ(on.flags, 0);
  EXPECT_EQ(on.type, Event::kNoteOnEvent);
  EXPECT_EQ(on.noteOn.channel, 15);
  EXPECT_EQ(on.noteOn.pitch, 127);
  EXPECT_EQ(on.noteOn.velocity, 64.0f / 127.0f);
  EXPECT_EQ(on.noteOn.tuning, 0);
  EXPECT_EQ(on.noteOn.length, 0);
  EXPECT_EQ(on.noteOn.noteId, -1);

  Event off = makeOutputNote(0, 3, 60, 127, false);
  EXPECT_EQ(off.type, Event::kNoteOffEvent);
  EXPECT_EQ(off.noteOff.channel, 3);
  EXPECT_EQ(off.noteOff.pitch, 60);
  EXPECT_EQ(off.noteOff.velocity, 1.0f);
  EXPECT_EQ(off.noteOff.noteId, -1);
  EXPECT_EQ(off.noteOff.tuning, 0);
}

TEST(SendOutputNotes, SendsOnlyValidNotesInsideTheRangeAtBasePlusOffset) {
  auto ctx = process::NewContext(64, nullptr);
  ctx->SetNumSamples(32);
  using T = midi::EventType;
  for (midi::Event e : {
           note(T::NoteOn, 0, 60, 100, 0),      // sent
           note(T::NoteOff, 15, 127, 127, 31),  // sent
           note(T::NoteOn, 0, 60, 100, -1),     // before the range
           note(T::NoteOn, 0, 60, 100, 32),     // at the range length
           note(T::NoteOn, 0, 128, 100, 1),     // note too high
           note(T::NoteOff, 0, 60, 128, 1),     // velocity too high
           note(T::NoteOn, 16, 60, 100, 1),     // channel too high
           note(T::ControlChange, 0, 7, 100, 1),
           note(T::PolyPressure, 0, 60, 10, 1),
       }) {
    ctx->AddOutputEvent(e);
  }
  FakeEventList list;
  std::vector<midi::Event> scratch;
  reserveNoteOutput(*ctx, scratch, std::nullopt);
  sendOutputNotes(&list, eventOutput(), *ctx, scratch, 256);

  ASSERT_EQ(list.added.size(), 2u);
  EXPECT_EQ(list.added[0].type, Event::kNoteOnEvent);
  EXPECT_EQ(list.added[0].sampleOffset, 256);
  EXPECT_EQ(list.added[0].noteOn.pitch, 60);
  EXPECT_EQ(list.added[0].noteOn.velocity, 100.0f / 127.0f);
  EXPECT_EQ(list.added[1].type, Event::kNoteOffEvent);
  EXPECT_EQ(list.added[1].sampleOffset, 287);
  EXPECT_EQ(list.added[1].noteOff.channel, 15);
  EXPECT_EQ(list.added[1].noteOff.pitch, 127);
  EXPECT_EQ(queued(*ctx), 0u);
  EXPECT_TRUE(scratch.empty());
  EXPECT_GE(scratch.capacity(), 128u);
}

TEST(SendOutputNotes, WithoutListOrActiveNoteBusNothingIsSentAndTheQueueStays) {
  std::optional<bus::Info> inactive = eventOutput();
  inactive->setActive(false);
  FakeEventList list;
  struct Case {
    const char* name;
    FakeEventList* list;
    std::optional<bus::Info> bus;
  } cases[] = {
      {"no list", nullptr, eventOutput()},
      {"no note bus (the delay)", &list, std::nullopt},
      {"inactive bus", &list, inactive},
  };
  for (const Case& c : cases) {
    auto ctx = process::NewContext(64, nullptr);
    ctx->SetNumSamples(32);
    ctx->AddOutputEvent(midi::NewNoteOn(0, 60, 100));
    std::vector<midi::Event> scratch;
    sendOutputNotes(c.list, c.bus, *ctx, scratch, 0);
    EXPECT_TRUE(list.added.empty()) << c.name;
    EXPECT_EQ(queued(*ctx), 1u) << c.name;
  }
}

TEST(ReserveNoteOutput, AtLeast128OrTheProcessorsLargerFigure) {
  struct Case {
    std::optional<int> processor;
    size_t want;
  } cases[] = {{std::nullopt, 128}, {5, 128}, {-1, 128}, {1000, 1000}};
  for (const Case& c : cases) {
    auto ctx = process::NewContext(64, nullptr);
    std::vector<midi::Event> scratch = {midi::NewNoteOn(0, 1, 1)};
    reserveNoteOutput(*ctx, scratch, c.processor);
    EXPECT_TRUE(scratch.empty());
    EXPECT_GE(scratch.capacity(), c.want);
    EXPECT_GE(ctx->Events().Output().Capacity(), c.want);
    if (c.want == 128) {
      EXPECT_EQ(ctx->Events().Output().Capacity(), 128u);
    }
  }
}

TEST(HostEventList, NullListsAreHarmless) {
  Event e = makeOutputNote(1, 2, 3, 4, true);
  const Event before = e;
  EXPECT_EQ(getEventCount(nullptr), 0);
  EXPECT_EQ(getEvent(nullptr, 0, &e), Steinberg::kResultFalse);
  FakeEventList list;
  list.events = {testing::hostNoteOn(0, 0, 0, 0)};
  EXPECT_EQ(getEvent(&list, 0, nullptr), Steinberg::kResultFalse);
  EXPECT_EQ(getEvent(&list, 0, &e), Steinberg::kResultOk);
  EXPECT_NE(e.sampleOffset, before.sampleOffset);
  addOutputNote(nullptr, 0, 0, 60, 100, true);
}

}  // namespace
}  // namespace kestle::core
