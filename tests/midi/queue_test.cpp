#include "midi/queue.h"

#include <gtest/gtest.h>

#include <thread>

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

TEST(EventQueue, ClearKeepsTheCapacityItGrewTo) {
  EventQueue q;
  EXPECT_EQ(q.Capacity(), 128u);
  for (int i = 0; i < 200; ++i) q.Add(at(i % 7, 1));
  size_t grown = q.Capacity();
  EXPECT_GE(grown, 200u);
  q.Clear();
  std::vector<Event> out;
  EXPECT_TRUE(q.AppendAllEvents(out).empty());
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

// A stray thread may clear or read while the audio thread fills and clears: the check that lets
// Clear() skip an empty queue must not race with Add (ThreadSanitizer), and no call may see a
// queue that is half changed.
TEST(EventQueue, ClearsAndReadsFromAnotherThreadDoNotRace) {
  EventQueue q;
  std::thread other([&q] {
    std::vector<Event> out;
    for (int i = 0; i < 2000; ++i) {
      q.Clear();
      out.clear();
      for (const Event& e : q.AppendAllEvents(out)) ASSERT_EQ(e.Data1, 'x');
      (void)q.Empty();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    q.Add(at(i % 5, 'x'));
    if (i % 3 == 0) q.Clear();
  }
  other.join();
  q.Clear();
  EXPECT_TRUE(q.Empty());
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
