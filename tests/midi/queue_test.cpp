#include "midi/queue.h"

#include <gtest/gtest.h>

namespace kestle::midi {
namespace {

Event at(int32_t offset, uint8_t note) {
  Event e = NewNoteOn(0, note, 100);
  e.Offset = offset;
  return e;
}

std::vector<uint8_t> notes(const std::vector<Event>& events) {
  std::vector<uint8_t> out;
  for (const Event& e : events) out.push_back(e.Data1);
  return out;
}

TEST(EventQueue, InsertsInOffsetOrderKeepingArrivalOrderOfEqualOffsets) {
  EventQueue q;
  // a, b, c at 10, 5, 5, then d at 5 and e at -1.
  for (Event e : {at(10, 'a'), at(5, 'b'), at(5, 'c'), at(5, 'd'), at(-1, 'e'), at(10, 'f')})
    q.Add(e);
  std::vector<Event> out;
  q.AppendAllEvents(out);
  EXPECT_EQ(notes(out), (std::vector<uint8_t>{'e', 'b', 'c', 'd', 'a', 'f'}));
}

TEST(EventQueue, AppendAddsToTheListAndLeavesTheQueue) {
  EventQueue q;
  q.Add(at(1, 'x'));
  std::vector<Event> list = {at(99, 'p')};
  EXPECT_EQ(&q.AppendAllEvents(list), &list);
  q.AppendAllEvents(list);
  EXPECT_EQ(notes(list), (std::vector<uint8_t>{'p', 'x', 'x'}));
}

// A queue never grows as it is filled: beyond its room an event is dropped, wherever it would
// have gone, and the queue keeps what it had. Only Reserve grows it, and clearing keeps the room.
TEST(EventQueue, AFullQueueDropsAndOnlyReserveGrowsIt) {
  EventQueue q;
  EXPECT_EQ(q.Capacity(), 128u);
  for (int i = 0; i < 128; ++i) EXPECT_TRUE(q.Add(at(i % 7 + 1, 1)));
  EXPECT_FALSE(q.Add(at(0, 2)));   // would go first
  EXPECT_FALSE(q.Add(at(99, 3)));  // would go last
  EXPECT_EQ(q.Capacity(), 128u);
  std::vector<Event> out;
  q.AppendAllEvents(out);
  ASSERT_EQ(out.size(), 128u);
  EXPECT_EQ(out.front().Offset, 1);
  EXPECT_EQ(out.back().Offset, 7);

  q.Reserve(200);
  EXPECT_GE(q.Capacity(), 200u);
  EXPECT_EQ(q.Size(), 128u);  // reserving keeps the events
  EXPECT_TRUE(q.Add(at(0, 2)));
  const size_t grown = q.Capacity();
  q.Clear();
  EXPECT_TRUE(q.Empty());
  EXPECT_EQ(q.Capacity(), grown);
}

// Empty() follows every change, whatever the path that made it: an Empty() that lagged would let
// Clear() skip a queue that still holds events.
TEST(EventQueue, EmptyFollowsAddAndClear) {
  EventQueue q;
  EXPECT_TRUE(q.Empty());
  q.Clear();  // clearing an empty queue leaves it empty and usable
  EXPECT_TRUE(q.Empty());
  q.Add(at(4, 'a'));
  EXPECT_FALSE(q.Empty());
  q.Add(at(2, 'b'));
  q.Clear();
  EXPECT_TRUE(q.Empty());
  std::vector<Event> out;
  EXPECT_TRUE(q.AppendAllEvents(out).empty());
  q.Add(at(1, 'c'));
  q.Clear();
  q.Clear();
  q.Add(at(0, 'd'));
  EXPECT_EQ(notes(q.AppendAllEvents(out)), (std::vector<uint8_t>{'d'}));
}

TEST(EventBuffer, QueuesAreSeparateAndReserveKeepsEvents) {
  EventBuffer b;
  b.AddInputEvent(at(3, 'i'));
  b.AddOutputEvent(at(2, 'o'));
  b.ReserveOutputEvents(64);  // below the capacity: nothing happens
  EXPECT_EQ(b.Output().Capacity(), 128u);
  b.ReserveOutputEvents(1000);
  EXPECT_GE(b.Output().Capacity(), 1000u);
  std::vector<Event> out;
  EXPECT_EQ(notes(b.AppendOutputEvents(out)), (std::vector<uint8_t>{'o'}));
  out.clear();
  EXPECT_EQ(notes(b.AppendInputEvents(out)), (std::vector<uint8_t>{'i'}));

  b.ClearInput();
  out.clear();
  EXPECT_TRUE(b.AppendInputEvents(out).empty());
  EXPECT_EQ(b.AppendOutputEvents(out).size(), 1u);
  b.AddInputEvent(at(0, 'j'));
  b.ClearOutput();
  out.clear();
  EXPECT_TRUE(b.AppendOutputEvents(out).empty());
  EXPECT_EQ(b.AppendInputEvents(out).size(), 1u);
  b.AddOutputEvent(at(0, 'k'));
  b.ClearAll();
  out.clear();
  EXPECT_TRUE(b.AppendInputEvents(out).empty());
  EXPECT_TRUE(b.AppendOutputEvents(out).empty());
}

}  // namespace
}  // namespace kestle::midi
