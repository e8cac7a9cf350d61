// Calls on the host's component handler, against a recording host.
#include "abi/host/component_handler_calls.h"

#include <gtest/gtest.h>

#include <array>

#include "c_table.h"
#include "hosting/component_handler.h"

namespace kestle::abi {
namespace {

using hosting::ComponentHandlerRecorder;
using hosting::HandlerCall;
using hosting::Ref;
using Kind = HandlerCall::Kind;
using Steinberg::tresult;

// Drives the component handler accessors against three kinds of host: a recorder that logs each
// call, a table of empty slots, and a hand-built pair of C objects. The recorder shows which calls
// arrive, in what order and with which arguments; the other two show what is answered when a slot
// cannot be called. Setting the dirty state takes an extra step, a query for a second interface,
// so those tests also follow the reference that the query hands out.
TEST(ComponentHandlerCalls, EditsReachTheHostWithTheirArguments) {
  auto h = Ref<ComponentHandlerRecorder>::adopt(new ComponentHandlerRecorder());
  EXPECT_EQ(componentHandler_beginEdit(h.get(), 2), Steinberg::kResultOk);
  EXPECT_EQ(componentHandler_performEdit(h.get(), 2, 0.5), Steinberg::kResultOk);
  EXPECT_EQ(componentHandler_endEdit(h.get(), 2), Steinberg::kResultOk);
  componentHandler_latencyChanged(h.get());
  std::vector<HandlerCall> calls = h->calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, Kind::BeginEdit);
  EXPECT_EQ(calls[1].kind, Kind::PerformEdit);
  EXPECT_EQ(calls[1].value, 0.5);
  EXPECT_EQ(calls[2].kind, Kind::EndEdit);
  EXPECT_EQ(calls[3].kind, Kind::RestartComponent);
  EXPECT_EQ(calls[3].flags, 8);
}

TEST(ComponentHandlerCalls, UnusableHandlersGetFixedAnswers) {
  testing::CTable<8> empty;
  auto* h = empty.as<IComponentHandler>();
  EXPECT_EQ(componentHandler_beginEdit(h, 1), Steinberg::kResultFalse);
  EXPECT_EQ(componentHandler_performEdit(h, 1, 0), Steinberg::kResultFalse);
  EXPECT_EQ(componentHandler_endEdit(h, 1), Steinberg::kResultFalse);
  EXPECT_EQ(componentHandler_beginEdit(nullptr, 1), Steinberg::kResultFalse);
  componentHandler_latencyChanged(nullptr);
  EXPECT_EQ(componentHandler_setDirty(h), Steinberg::kNotImplemented);
  EXPECT_EQ(editor_invalid_argument(), Steinberg::kInvalidArgument);
}

TEST(ComponentHandlerCalls, SetDirtyNeedsTheSecondHandlerInterface) {
  // This recorder is built without the second interface. The one recorded call is the query, so
  // the accessor finds out by asking the host and stops there.
  auto old = Ref<ComponentHandlerRecorder>::adopt(new ComponentHandlerRecorder(false));
  EXPECT_EQ(componentHandler_setDirty(old.get()), Steinberg::kNotImplemented);
  ASSERT_EQ(old->calls().size(), 1u);
  EXPECT_EQ(old->calls()[0].kind, Kind::QueryInterface);

  auto h = Ref<ComponentHandlerRecorder>::adopt(new ComponentHandlerRecorder(true));
  // A host answer other than kResultOk shows that setDirty passes the host's own code on.
  h->setAnswer(Steinberg::kResultFalse);
  EXPECT_EQ(componentHandler_setDirty(h.get()), Steinberg::kResultFalse);
  std::vector<HandlerCall> dirty = h->calls(Kind::SetDirty);
  ASSERT_EQ(dirty.size(), 1u);
  EXPECT_TRUE(dirty[0].state);
  // Back at 1: the reference gained by the query was released after the call.
  EXPECT_EQ(hosting::refCount(h->unknown()), 1);
}

// A C host's IComponentHandler whose queryInterface hands out a C IComponentHandler2 with the
// slots the test fills: setDirty and release may be empty.
struct CHandlerPair {
  // The table pointer comes first, so the object can stand in for an interface pointer; the back
  // pointer leads the static slot functions to the shared counters.
  struct Object {
    void* const* table;
    CHandlerPair* pair;
  };
  // Hands out the second object whatever id is asked for. It leaves refs alone because refs
  // already starts at 1 for this reference.
  static tresult query(Object* self, const Steinberg::TUID, void** obj) {
    *obj = &self->pair->second;
    return Steinberg::kResultOk;
  }
  static Steinberg::uint32 release(Object* self) { return --self->pair->refs; }
  static tresult setDirty(Object* self, Steinberg::TBool) {
    ++self->pair->dirtyCalls;
    return Steinberg::kResultOk;
  }

  CHandlerPair(bool withSetDirty, bool withRelease) {
    // Slots 0 to 2 are queryInterface, addRef and release, so setDirty, the first method of the
    // second interface itself, sits in slot 3.
    secondSlots[2] = withRelease ? reinterpret_cast<void*>(&release) : nullptr;
    secondSlots[3] = withSetDirty ? reinterpret_cast<void*>(&setDirty) : nullptr;
  }
  std::array<void*, 6> firstSlots{reinterpret_cast<void*>(&query)};
  std::array<void*, 5> secondSlots{};
  // Both objects point into this very pair, at its slot arrays and at itself, so a pair must stay
  // where it was built and not be copied.
  Object first{firstSlots.data(), this};
  Object second{secondSlots.data(), this};
  int refs = 1;  // the one the query hands out
  int dirtyCalls = 0;
};

TEST(ComponentHandlerCalls, SetDirtyCallsOnlyFilledSlotsOfTheSecondInterface) {
  struct Case {
    bool setDirty, release;
    tresult answer;
  } cases[] = {
      {true, true, Steinberg::kResultOk},
      {false, true, Steinberg::kNotImplemented},
      {true, false, Steinberg::kResultOk},
      {false, false, Steinberg::kNotImplemented},
  };
  for (const Case& c : cases) {
    CHandlerPair pair(c.setDirty, c.release);
    auto* h = reinterpret_cast<IComponentHandler*>(&pair.first);
    EXPECT_EQ(componentHandler_setDirty(h), c.answer);
    EXPECT_EQ(pair.dirtyCalls, c.setDirty ? 1 : 0);
    // An empty setDirty slot still gets its release, taking refs from 1 to 0. With release empty
    // the count stays 1 and the answer does not change.
    EXPECT_EQ(pair.refs, c.release ? 0 : 1);
  }
}

}  // namespace
}  // namespace kestle::abi
