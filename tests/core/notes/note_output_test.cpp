/*
 * Checks the way back to the host: notes a processor queued in its context are turned into host
 * events and added to the host's list. reserveNoteOutput makes room in the context's queue and in
 * a scratch vector, then sendOutputNotes empties the queue through that vector, keeps valid notes
 * inside the current range and adds the range's base to their offsets. Without a list or an active
 * note bus the queue is left alone. The last test runs both directions against hand-built C lists
 * with missing functions.
 */
#include "core/notes/note_output.h"

#include <gtest/gtest.h>

#include <array>

#include "core/notes/note_input.h"
#include "fake_event_list.h"

namespace kestle::core {
namespace {

using Steinberg::Vst::Event;
using testing::FakeEventList;

// Sets the fields directly, so a test can form notes outside the MIDI ranges, such as pitch 128 or
// channel 16.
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

// Reads through a const context into a vector of its own, so counting does not drain the queue
// under test.
size_t queued(const process::Context& ctx) {
  std::vector<midi::Event> out;
  return ctx.AppendOutputEvents(out).size();
}

TEST(SendOutputNotes, FillsTheHostRecord) {
  auto ctx = process::NewContext(64, nullptr);
  ctx->SetNumSamples(64);
  ctx->AddOutputEvent(note(midi::EventType::NoteOn, 15, 127, 64, 37));
  ctx->AddOutputEvent(note(midi::EventType::NoteOff, 3, 60, 127, 40));
  FakeEventList list;
  std::vector<midi::Event> scratch;
  reserveNoteOutput(*ctx, scratch, std::nullopt);
  sendOutputNotes(&list, eventOutput(), *ctx, scratch, 0);
  ASSERT_EQ(list.added.size(), 2u);

  // The fields a queued note has no value for are checked too: bus, position, flags, tuning and
  // length must be 0, and the note id -1, which in VST 3 means that no id is given.
  const Event& on = list.added[0];
  EXPECT_EQ(on.busIndex, 0);
  EXPECT_EQ(on.sampleOffset, 37);
  EXPECT_EQ(on.ppqPosition, 0);
  EXPECT_EQ(on.flags, 0);
  EXPECT_EQ(on.type, Event::kNoteOnEvent);
  EXPECT_EQ(on.noteOn.channel, 15);
  EXPECT_EQ(on.noteOn.pitch, 127);
  // An exact float comparison, so the sender has to divide by 127 in single precision as done
  // here. Velocity 127 must come out as exactly 1.0 below.
  EXPECT_EQ(on.noteOn.velocity, 64.0f / 127.0f);
  EXPECT_EQ(on.noteOn.tuning, 0);
  EXPECT_EQ(on.noteOn.length, 0);
  EXPECT_EQ(on.noteOn.noteId, -1);

  const Event& off = list.added[1];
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
  // The range is 32 samples long, so offsets 0 and 31 are its first and last valid ones, and -1
  // and 32 fall just outside. Each rejected note breaks a single rule, so a missing check shows up
  // as one extra event.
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
  // Base 256 plus offset 31.
  EXPECT_EQ(list.added[1].sampleOffset, 287);
  EXPECT_EQ(list.added[1].noteOff.channel, 15);
  EXPECT_EQ(list.added[1].noteOff.pitch, 127);
  // Rejected events leave the queue along with the sent ones, so they cannot come up again in the
  // next range. The scratch vector is emptied but keeps its capacity, ready for the next call
  // without a new allocation.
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
    // This is the telling check for the case without a list, where the fake was not passed in and
    // stays empty anyway.
    EXPECT_EQ(queued(*ctx), 1u) << c.name;
  }
}

// The larger of 128 and the processor's figure wins: 5, -1 and no figure all give 128, while 1000
// gives 1000.
TEST(ReserveNoteOutput, AtLeast128OrTheProcessorsLargerFigure) {
  struct Case {
    std::optional<int> processor;
    size_t want;
  } cases[] = {{std::nullopt, 128}, {5, 128}, {-1, 128}, {1000, 1000}};
  for (const Case& c : cases) {
    auto ctx = process::NewContext(64, nullptr);
    // Starts with one stale event to show that reserving also empties the scratch vector.
    std::vector<midi::Event> scratch = {midi::NewNoteOn(0, 1, 1)};
    reserveNoteOutput(*ctx, scratch, c.processor);
    EXPECT_TRUE(scratch.empty());
    EXPECT_GE(scratch.capacity(), c.want);
    EXPECT_GE(ctx->Events().Output().Capacity(), c.want);
    // The queue's default room is pinned exactly, whereas the vector is only held to a minimum,
    // since reserve may allocate more than asked.
    if (c.want == 128) {
      EXPECT_EQ(ctx->Events().Output().Capacity(), 128u);
    }
  }
}

// An event list the way a C host builds one: a table of plain functions taking the object first,
// any of which may be left empty; the filled ones forward to a FakeEventList.
struct CEventList {
  // Must stay the first member: the object is passed off as an IEventList, and a call through that
  // interface looks for the function table pointer at the object's start.
  void* const* table;
  FakeEventList* real;

  static Steinberg::int32 count(CEventList* self) { return self->real->getEventCount(); }
  static Steinberg::tresult get(CEventList* self, Steinberg::int32 i, Event* e) {
    return self->real->getEvent(i, *e);
  }
  static Steinberg::tresult add(CEventList* self, Event* e) { return self->real->addEvent(*e); }
  static Steinberg::uint32 refs(CEventList*) { return 1; }
  static Steinberg::tresult query(CEventList*, const Steinberg::TUID, void** obj) {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
};

// Such a list without a table, or with any slot empty, is harmless: the events behind a missing
// slot are not seen, notes for a missing addEvent are not sent, and nothing crashes.
TEST(NoteEvents, HostListsWithEmptySlotsAreHarmless) {
  // The constants are positions in the slot array, which follows the interface's order:
  // queryInterface, addRef, release, getEventCount, getEvent, addEvent. -1 stands for no table at
  // all.
  constexpr int kTableless = -1, kCount = 3, kGet = 4, kAdd = 5;
  // Seven passes, from no table to an empty addEvent. Passes 0 to 2 clear the query and reference
  // slots, and there both reading and sending must still work.
  for (int missing = kTableless; missing <= kAdd; ++missing) {
    std::array<void*, 6> slots = {
        reinterpret_cast<void*>(&CEventList::query), reinterpret_cast<void*>(&CEventList::refs),
        reinterpret_cast<void*>(&CEventList::refs),  reinterpret_cast<void*>(&CEventList::count),
        reinterpret_cast<void*>(&CEventList::get),   reinterpret_cast<void*>(&CEventList::add)};
    if (missing >= 0) slots[static_cast<size_t>(missing)] = nullptr;
    FakeEventList real;
    real.events = {testing::hostNoteOn(0, 0, 60, 1.0f)};
    // Holds pointers to slots and real without owning them; all three live for one pass of the
    // loop.
    CEventList object{missing == kTableless ? nullptr : slots.data(), &real};
    auto* list = reinterpret_cast<Steinberg::Vst::IEventList*>(&object);

    Event cEvent{};
    blockNotes blockEvents(8);
    blockEvents.collect(list, cEvent);
    // Reading needs both the count and the get slot; losing either one leaves no events.
    const bool readable = missing != kTableless && missing != kCount && missing != kGet;
    EXPECT_EQ(blockEvents.events().size(), readable ? 1u : 0u) << "missing slot " << missing;

    auto ctx = process::NewContext(64, nullptr);
    ctx->SetNumSamples(32);
    ctx->AddOutputEvent(midi::NewNoteOn(0, 60, 100));
    std::vector<midi::Event> scratch;
    reserveNoteOutput(*ctx, scratch, std::nullopt);
    sendOutputNotes(list, eventOutput(), *ctx, scratch, 0);
    // Sending depends on addEvent alone, so a list that cannot be read, with slot 3 or 4 empty,
    // still receives the note.
    const bool writable = missing != kTableless && missing != kAdd;
    EXPECT_EQ(real.added.size(), writable ? 1u : 0u) << "missing slot " << missing;
  }
}

}  // namespace
}  // namespace kestle::core
