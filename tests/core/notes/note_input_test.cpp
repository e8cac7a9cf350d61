/*
 * Checks how host events become framework events and reach the processor chunk by chunk. collect
 * turns a host list into the block's notes in list order, within a fixed room, and publish then
 * places those of one sample range in a context, with offsets counted from the range start. The
 * tests convert single events first, then collect whole lists, then publish ranges, so a failure
 * in an early test usually explains the later ones. The last test compares publish with a plain
 * ordered queue over several thousand notes.
 */
#include "core/notes/note_input.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>

#include "fake_event_list.h"

namespace kestle::core {
namespace {

using Steinberg::Vst::Event;
using testing::FakeEventList;
using testing::hostNoteOff;
using testing::hostNoteOn;

// Velocity is scaled by 127, rounded to nearest and clamped: 0.5 gives 63.5 and so 64, 0.25 gives
// 31.75 and so 32, 1.3 stops at 127 and -0.2 at 0. For the low-byte case, 0x1FF keeps 255 and 300
// keeps 300 - 256 = 44. A negative offset passes through unchanged, since cutting to a range is
// left to publish.
TEST(ConvertHostEvent, NotesBecomeFrameworkEventsAndOtherKindsAreDropped) {
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  pressure.polyPressure = {0, 60, 0.5f, 1};
  Event data{};
  data.type = Event::kDataEvent;
  struct Case {
    const char* name;
    Event host;
    bool converted;
    const char* text;
  } cases[] = {
      {"on", hostNoteOn(12, 0, 60, 100 / 127.0f), true,
       "NoteOn{ch:0, note:60, vel:100, offset:12}"},
      {"half", hostNoteOn(0, 1, 61, 0.5f), true, "NoteOn{ch:1, note:61, vel:64, offset:0}"},
      {"loud", hostNoteOn(0, 1, 61, 1.3f), true, "NoteOn{ch:1, note:61, vel:127, offset:0}"},
      {"negative", hostNoteOn(0, 1, 61, -0.2f), true, "NoteOn{ch:1, note:61, vel:0, offset:0}"},
      // Only the low byte of channel and pitch survives; no range check.
      {"low bytes", hostNoteOn(-4, 0x1FF, 300, 1), true,
       "NoteOn{ch:255, note:44, vel:127, offset:-4}"},
      {"off", hostNoteOff(7, 15, 127, 1.0f), true, "NoteOff{ch:15, note:127, vel:127, offset:7}"},
      {"off velocity", hostNoteOff(7, 2, 50, 0.25f), true,
       "NoteOff{ch:2, note:50, vel:32, offset:7}"},
      {"pressure", pressure, false, ""},
      {"data", data, false, ""},
  };
  for (const Case& c : cases) {
    midi::Event out;
    // The return value alone tells whether the event was a note; the text is compared only after a
    // successful conversion.
    ASSERT_EQ(convertHostEvent(c.host, out), c.converted) << c.name;
    if (c.converted) {
      EXPECT_EQ(out.String(), c.text) << c.name;
    }
  }
}

TEST(BlockNotes, CollectConvertsTheListInOrderSkippingRefusedAndForeignEvents) {
  FakeEventList list;
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  list.events = {hostNoteOn(5, 0, 60, 1), pressure, hostNoteOn(1, 0, 61, 1),
                 hostNoteOff(9, 0, 60, 0), hostNoteOn(0, 0, 62, 1)};
  // Index 2 is the note-on with pitch 61. Its refusal must not end the loop, so the two notes
  // behind it are still expected.
  list.refused = {2};
  Event cEvent{};
  blockNotes block(8);
  FakeEventList leftovers;  // last block's notes go with the next collection
  leftovers.events = {hostNoteOn(3, 9, 9, 1)};
  block.collect(&leftovers, cEvent);
  // The result counts only notes lost for want of room, so neither the refused event nor the
  // pressure event shows up in it.
  EXPECT_EQ(block.collect(&list, cEvent), 0u);
  ASSERT_EQ(block.events().size(), 3u);
  EXPECT_EQ(block.events()[0].String(), "NoteOn{ch:0, note:60, vel:127, offset:5}");
  EXPECT_EQ(block.events()[1].String(), "NoteOff{ch:0, note:60, vel:0, offset:9}");
  EXPECT_EQ(block.events()[2].String(), "NoteOn{ch:0, note:62, vel:127, offset:0}");

  // A null list counts as an empty one: nothing is dropped, and the three notes from the previous
  // call are cleared.
  EXPECT_EQ(block.collect(nullptr, cEvent), 0u);
  EXPECT_TRUE(block.empty());
}

// Notes beyond the room are dropped in list order and counted; events that are not notes take
// no room and do not count.
TEST(BlockNotes, CollectDropsAndCountsNotesBeyondTheRoom) {
  FakeEventList list;
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  for (int i = 0; i < 6; ++i) {
    // Offsets fall from 10 to 5 while pitches rise from 0 to 5, so dropping by time would keep
    // other notes than dropping by list position. The room of 4 must keep pitches 0 to 3 and
    // report the other two.
    list.events.push_back(hostNoteOn(10 - i, 0, static_cast<Steinberg::int16>(i), 1));
    list.events.push_back(pressure);
  }
  Event cEvent{};
  blockNotes block(4);
  EXPECT_EQ(block.collect(&list, cEvent), 2u);
  ASSERT_EQ(block.events().size(), 4u);
  EXPECT_EQ(block.events()[3].Data1, 3);
}

// Renders the context's input events in queue order as note@offset, so one comparison covers
// content, order and shifted offset.
std::vector<std::string> published(const process::Context& ctx) {
  std::vector<midi::Event> events;
  ctx.AppendInputEvents(events);
  std::vector<std::string> out;
  for (const midi::Event& e : events)
    out.push_back(std::to_string(e.Data1) + "@" + std::to_string(e.Offset));
  return out;
}

TEST(BlockNotes, EachRangeGetsItsEventsRelativeToItsStart) {
  auto ctx = process::NewContext(64, nullptr);
  // a, b, c at 10, 5, 5 (notes 1, 2, 3), one at the block length 16 and one before the block.
  FakeEventList list;
  for (auto [note, offset] : {std::pair{1, 10}, {2, 5}, {3, 5}, {4, 16}, {5, -1}}) {
    list.events.push_back(hostNoteOn(offset, 0, static_cast<Steinberg::int16>(note), 1));
  }
  Event cEvent{};
  blockNotes block(8);
  block.collect(&list, cEvent);
  struct Case {
    int32_t start, end;
    std::vector<std::string> want;
  } cases[] = {
      {0, 16, {"2@5", "3@5", "1@10"}},
      {4, 16, {"2@1", "3@1", "1@6"}},
      {0, 5, {}},
      {5, 10, {"2@0", "3@0"}},
      {10, 16, {"1@0"}},
  };
  // Every range is published from the same collected notes, so publish must not consume them, and
  // each call must replace what the previous one left in the context. Ranges are half-open: 0..5
  // misses the notes at 5, while 5..10 has them at 0 but not the note at 10. With start 4, offsets
  // 5 and 10 become 1 and 6.
  for (const Case& c : cases) {
    block.publish(c.start, c.end, *ctx);
    EXPECT_EQ(published(*ctx), c.want) << c.start << ".." << c.end;
  }
  block.collect(nullptr, cEvent);
  block.publish(0, 16, *ctx);  // the previous range's events are gone
  EXPECT_TRUE(published(*ctx).empty());
}

// Whatever order the host's list is in, each range gets its notes as inserting them one by one
// in list order would give: by offset, equal offsets in list order. Notes outside the block, as
// far out as offsets go, stay out of every range.
TEST(BlockNotes, RangesGetTheOrderOfOneByOneInsertionForAnyListOrder) {
  constexpr int32_t kBlock = 4096;
  // The fixed seed gives the random cases the same lists on every run, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  struct Case {
    const char* name;
    std::function<int32_t(int32_t i)> offset;
  } cases[] = {
      {"in order", [](int32_t i) { return i; }},
      {"reversed", [](int32_t i) { return kBlock - 1 - i; }},
      {"reversed pairs", [](int32_t i) { return (kBlock - 1 - i) / 2; }},
      {"few offsets", [&](int32_t) { return static_cast<int32_t>(rng() % 5) * 1000; }},
      {"random, outside the block too",
       [&](int32_t) { return static_cast<int32_t>(rng() % (3 * kBlock)) - kBlock; }},
      {"extremes among them",
       [](int32_t i) { return i % 3 == 0   ? INT32_MIN + i
                              : i % 3 == 1 ? INT32_MAX - i
                                           : i; }},
  };
  for (const Case& c : cases) {
    FakeEventList list;
    for (int32_t i = 0; i < kBlock; ++i) {
      Event e = hostNoteOn(c.offset(i), 0, static_cast<Steinberg::int16>(i % 128), 1);
      // Channel and pitch together encode the list index as channel * 128 + pitch; index 300
      // becomes channel 2, pitch 44. Notes with equal offsets thus stay distinguishable, and a
      // swap among them is noticed. The 4096 notes need channels 0 to 31, which fit the byte that
      // conversion keeps.
      e.noteOn.channel = static_cast<Steinberg::int16>(i / 128);  // with pitch: the list index
      list.events.push_back(e);
    }
    Event cEvent{};
    blockNotes block(kBlock);
    ASSERT_EQ(block.collect(&list, cEvent), 0u) << c.name;
    auto ctx = process::NewContext(kBlock, nullptr);
    ctx->ReserveInputEvents(kBlock);
    // The whole block, its first sample, a single sample inside it and an uneven stretch. With the
    // few-offsets list, 1000..1001 holds only notes of equal offset, and 17..3000 must leave out
    // those at exactly 3000.
    for (auto [start, end] : {std::pair{0, kBlock}, {0, 1}, {1000, 1001}, {17, 3000}}) {
      midi::EventQueue reference;
      reference.Reserve(kBlock);
      for (const midi::Event& e : block.events()) {
        // The range test comes before the shift, so offsets near INT32_MIN are never moved by
        // -start, which would overflow.
        if (start <= e.Offset && e.Offset < end) reference.Add(e.ShiftOffset(-start));
      }
      std::vector<midi::Event> want, got;
      reference.AppendAllEvents(want);
      block.publish(start, end, *ctx);
      ctx->AppendInputEvents(got);
      // Sizes must match first, because the loop below indexes both vectors by the length of the
      // expected one.
      ASSERT_EQ(got.size(), want.size()) << c.name << " " << start << ".." << end;
      for (size_t k = 0; k < want.size(); ++k) {
        ASSERT_EQ(got[k].String(), want[k].String()) << c.name << " " << start << ".." << end;
        ASSERT_EQ(got[k].Channel, want[k].Channel) << c.name << " " << start << ".." << end;
      }
    }
  }
}

}  // namespace
}  // namespace kestle::core
