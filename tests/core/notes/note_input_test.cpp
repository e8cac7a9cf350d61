#include "core/notes/note_input.h"

#include <gtest/gtest.h>

#include "fake_event_list.h"

namespace kestle::core {
namespace {

using Steinberg::Vst::Event;
using testing::FakeEventList;
using testing::hostNoteOff;
using testing::hostNoteOn;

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
    ASSERT_EQ(convertHostEvent(c.host, out), c.converted) << c.name;
    if (c.converted) {
      EXPECT_EQ(out.String(), c.text) << c.name;
    }
  }
}

TEST(CollectInputEvents, ConvertsTheListInOrderSkippingRefusedAndForeignEvents) {
  FakeEventList list;
  Event pressure{};
  pressure.type = Event::kPolyPressureEvent;
  list.events = {hostNoteOn(5, 0, 60, 1), pressure, hostNoteOn(1, 0, 61, 1),
                 hostNoteOff(9, 0, 60, 0), hostNoteOn(0, 0, 62, 1)};
  list.refused = {2};
  Event cEvent{};
  std::vector<midi::Event> block = {midi::NewNoteOn(9, 9, 9)};  // last block's leftovers
  collectInputEvents(&list, cEvent, block);
  ASSERT_EQ(block.size(), 3u);
  EXPECT_EQ(block[0].String(), "NoteOn{ch:0, note:60, vel:127, offset:5}");
  EXPECT_EQ(block[1].String(), "NoteOff{ch:0, note:60, vel:0, offset:9}");
  EXPECT_EQ(block[2].String(), "NoteOn{ch:0, note:62, vel:127, offset:0}");

  collectInputEvents(nullptr, cEvent, block);
  EXPECT_TRUE(block.empty());
}

std::vector<std::string> published(const process::Context& ctx) {
  std::vector<midi::Event> events;
  ctx.AppendInputEvents(events);
  std::vector<std::string> out;
  for (const midi::Event& e : events)
    out.push_back(std::to_string(e.Data1) + "@" + std::to_string(e.Offset));
  return out;
}

TEST(PublishInputEvents, EachRangeGetsItsEventsRelativeToItsStart) {
  auto ctx = process::NewContext(64, nullptr);
  // a, b, c at 10, 5, 5 (notes 1, 2, 3), one at the block length 16 and one before the block.
  std::vector<midi::Event> block;
  for (auto [note, offset] : {std::pair{1, 10}, {2, 5}, {3, 5}, {4, 16}, {5, -1}}) {
    midi::Event e = midi::NewNoteOn(0, static_cast<uint8_t>(note), 100);
    e.Offset = offset;
    block.push_back(e);
  }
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
  for (const Case& c : cases) {
    publishInputEvents(block, c.start, c.end, *ctx);
    EXPECT_EQ(published(*ctx), c.want) << c.start << ".." << c.end;
  }
  publishInputEvents({}, 0, 16, *ctx);  // the previous range's events are gone
  EXPECT_TRUE(published(*ctx).empty());
}

}  // namespace
}  // namespace kestle::core
