// Parameter changes and event lists: capacity, reuse without allocation, refusals.
#include "hosting/parameter_changes.h"

#include <gtest/gtest.h>

#include "hosting/event_list.h"
#include "tests/common/allocation_counter.h"

namespace kestle::hosting {
namespace {

using namespace Steinberg;

// Fills parameter queues and event lists to the capacities given at construction and checks that
// the next addition is refused without disturbing what is held. The changes object owns its queues
// and hands out plain pointers to them, whose reference calls count on the owner. Clearing makes
// the same storage usable again, which the allocation test repeats block after block.
TEST(ParameterChanges, QueuesPointsAndCapacity) {
  auto changes = make<ParameterChanges>(2, 3);
  int32 index = -5;
  Vst::IParamValueQueue* a = changes->addParameterData(10, index);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(changes->addParameterData(10, index), a);  // same id, same queue
  ASSERT_NE(changes->addParameterData(11, index), nullptr);
  EXPECT_EQ(index, 1);
  // Ids 10 and 11 hold both queues, so a third id gets a null pointer and an index of -1, while
  // the count stays at 2.
  EXPECT_EQ(changes->addParameterData(12, index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(changes->getParameterCount(), 2);
  EXPECT_EQ(changes->getParameterData(-1), nullptr);
  EXPECT_EQ(changes->getParameterData(2), nullptr);

  // Points keep the order given, even out of sample order.
  EXPECT_EQ(a->addPoint(50, 0.5, index), kResultOk);
  EXPECT_EQ(a->addPoint(10, 0.1, index), kResultOk);
  EXPECT_EQ(a->addPoint(30, 0.3, index), kResultOk);
  // The index is the place in order of arrival: the point at sample 30 came third and gets 2,
  // although sample 50 came first.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(a->addPoint(40, 0.4, index), kResultFalse);
  int32 offset = -1;
  Vst::ParamValue value = -1;
  ASSERT_EQ(a->getPoint(1, offset, value), kResultOk);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(value, 0.1);
  offset = -1;
  EXPECT_EQ(a->getPoint(3, offset, value), kResultFalse);
  EXPECT_EQ(offset, -1);  // untouched on a refused point
  EXPECT_EQ(a->getParameterId(), 10u);
}

TEST(ParameterChanges, ClearAndRefillAllocatesNothing) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  auto changes = make<ParameterChanges>(4, 16);
  auto events = make<EventList>(8);
  // Counting starts after both objects exist, since the storage they reserve when made is allowed
  // to allocate.
  kestle::testing::AllocationScope scope;
  for (int block = 0; block < 100; ++block) {
    changes->clear();
    events->clear();
    // Four ids with 16 points fill both capacities exactly, so from the second block on an
    // addition would fail if clear had not given the room back.
    for (Vst::ParamID id = 0; id < 4; ++id) {
      for (int p = 0; p < 16; ++p) ASSERT_TRUE(changes->add(id, p, p / 16.0));
    }
    Vst::Event e = noteOnEvent(block % 7, 0, 60, 0.5f);
    ASSERT_EQ(events->addEvent(e), kResultOk);
  }
  KESTLE_EXPECT_NO_HEAP_USE(scope);
  EXPECT_EQ(changes->getParameterData(3)->getPointCount(), 16);
}

TEST(ParameterChanges, QueueReferencesAreTheOwners) {
  auto changes = make<ParameterChanges>(1, 1);
  int32 index = 0;
  Vst::IParamValueQueue* q = changes->addParameterData(1, index);
  q->addRef();
  // The queue has no count of its own here: its addRef takes the owner from 1 to 2.
  EXPECT_EQ(refCount(changes->unknown()), 2);
  q->release();
  void* obj = nullptr;
  ASSERT_EQ(q->queryInterface(Vst::IParamValueQueue::iid, &obj), kResultOk);
  EXPECT_EQ(obj, q);
  EXPECT_EQ(refCount(changes->unknown()), 2);
  // Gives back the reference that the successful queryInterface added.
  q->release();
}

TEST(EventList, CapacityAndRefusedIndexes) {
  auto list = make<EventList>(2);
  Vst::Event on = noteOnEvent(3, 1, 64, 0.25f, 9);
  Vst::Event off = noteOffEvent(7, 1, 64, 0.0f, 9);
  EXPECT_EQ(list->addEvent(on), kResultOk);
  EXPECT_EQ(list->addEvent(off), kResultOk);
  EXPECT_EQ(list->addEvent(on), kResultFalse);
  EXPECT_EQ(list->getEventCount(), 2);

  Vst::Event got{};
  ASSERT_EQ(list->getEvent(1, got), kResultOk);
  EXPECT_EQ(got.type, Vst::Event::kNoteOffEvent);
  EXPECT_EQ(got.sampleOffset, 7);
  EXPECT_EQ(got.noteOff.pitch, 64);
  EXPECT_EQ(got.noteOff.noteId, 9);
  // A marker value: both refused indexes below must leave the caller's event as it was.
  got.sampleOffset = 99;
  EXPECT_EQ(list->getEvent(2, got), kResultFalse);
  EXPECT_EQ(list->getEvent(-1, got), kResultFalse);
  EXPECT_EQ(got.sampleOffset, 99);
  list->clear();
  EXPECT_EQ(list->getEventCount(), 0);
  EXPECT_TRUE(list->events().empty());
}

}  // namespace
}  // namespace kestle::hosting
