// A block's note work — collecting, publishing per chunk and sending — does not touch the heap,
// from the first block on: the room is reserved beforehand. The global allocation functions of
// this test binary count.
#include <gtest/gtest.h>

#include "core/notes/note_input.h"
#include "core/notes/note_output.h"
#include "fake_event_list.h"
#include "tests/common/allocation_counter.h"

namespace kestle::core {
namespace {

TEST(NoteEvents, SteadyBlocksDoNotAllocate) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  testing::FakeEventList in, out;
  for (int i = 0; i < 100; ++i) in.events.push_back(testing::hostNoteOn(i % 64, 0, 60, 0.5f));
  out.added.reserve(1000);
  auto ctx = process::NewContext(64, nullptr);
  blockNotes blockEvents(kMaxBlockEvents);
  ctx->ReserveInputEvents(kMaxBlockEvents);
  std::vector<midi::Event> outputEvents;
  reserveNoteOutput(*ctx, outputEvents, std::nullopt);
  const std::optional<bus::Info> noteBus =
      bus::newInfo(bus::MediaType::Event, bus::Direction::Output, 1, "Note Out");
  Steinberg::Vst::Event cEvent{};

  auto block = [&] {
    ctx->ClearAllEvents();
    ctx->SetNumSamples(64);
    blockEvents.collect(&in, cEvent);
    for (int32_t start = 0; start < 64; start += 16) {
      blockEvents.publish(start, start + 16, *ctx);
      ctx->AddOutputEvent(midi::NewNoteOn(1, 61, 90));
      sendOutputNotes(&out, noteBus, *ctx, outputEvents, start);
    }
  };
  kestle::testing::AllocationScope scope;
  block();
  block();
  KESTLE_EXPECT_NO_HEAP_USE(scope);
  EXPECT_EQ(out.added.size(), 8u);
}

}  // namespace
}  // namespace kestle::core
