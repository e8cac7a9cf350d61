// The built module against host objects written in C with empty table slots: for every host object
// type the module calls, an object without a table and then each slot empty in turn. The module
// never crashes, never calls an empty slot, and gives the answer a missing call calls for: no
// count is zero, no queue or point is nothing, a stream without tell or seek is read in chunks,
// one without read or write fails cleanly.
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "c_objects.h"
#include "hosting/component_handler.h"
#include "hosting/event_list.h"
#include "hosting/memory_stream.h"
#include "hosting/module.h"
#include "tests/e2e/quillon_host.h"

namespace host_tables {
namespace {

using kestle::hosting::make;
using kestle::hosting::MemoryStream;

constexpr ParamID kDelayLength = 0, kDryMix = 1, kWetMix = 2, kProgram = 3;
constexpr int32_t kBlock = 64;

kestle::hosting::Module& module() {
  static std::unique_ptr<kestle::hosting::Module> loaded = [] {
    auto m = kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
    return m.ok() ? std::move(*m) : nullptr;
  }();
  if (!loaded) ADD_FAILURE() << "the bundle does not load";
  return *loaded;
}

// True when the slot, and the table, are there.
bool present(int missing, int slot) {
  return missing != kNoTable && missing != slot;
}

// A point for Wet Mix reaches the effect only through count and data.
void parameterChanges(e2e::Quillon& q, int missing) {
  kestle::hosting::ParameterChanges real(4, 4);
  ASSERT_TRUE(real.add(kWetMix, 0, 0.25));
  CParameterChanges changes(&real, missing);
  EXPECT_EQ(q.processor()->process(q.block.data(kBlock, changes.as<IParameterChanges>())),
            kResultOk);
  const bool read = present(missing, 3) && present(missing, 4);
  EXPECT_EQ(q.controller()->getParamNormalized(kWetMix), read ? 0.25 : 1.0);
}

// Without getParameterId the queue's ID reads as 0: the point lands on Delay Length.
void valueQueue(e2e::Quillon& q, int missing) {
  kestle::hosting::ParameterChanges real(4, 4);
  ASSERT_TRUE(real.add(kWetMix, 0, 0.25));
  CParamValueQueue queue(real.getParameterData(0), missing);
  CParameterChanges changes(&real, kComplete, queue.as<IParamValueQueue>());
  EXPECT_EQ(q.processor()->process(q.block.data(kBlock, changes.as<IParameterChanges>())),
            kResultOk);
  const bool applied = present(missing, 4) && present(missing, 5);
  EXPECT_EQ(q.controller()->getParamNormalized(kWetMix),
            applied && present(missing, 3) ? 0.25 : 1.0);
  EXPECT_EQ(q.controller()->getParamNormalized(kDelayLength),
            applied && !present(missing, 3) ? 0.25 : 0.1);
}

void inputEvents(e2e::Quillon& q, int missing) {
  auto real = make<kestle::hosting::EventList>(4);
  Event note = kestle::hosting::noteOnEvent(3, 0, 60, 1.0f);
  ASSERT_EQ(real->addEvent(note), kResultOk);
  CEventList list(real.get(), missing);
  EXPECT_EQ(q.processor()->process(q.block.data(kBlock, nullptr, list.as<IEventList>())),
            kResultOk);
  EXPECT_EQ(list.calls[4], present(missing, 3) && present(missing, 4) ? 1 : 0);
}

// Quillon has no note output: the list is handed over and never written.
void outputEvents(e2e::Quillon& q, int missing) {
  auto real = make<kestle::hosting::EventList>(4);
  CEventList list(real.get(), missing);
  EXPECT_EQ(q.processor()->process(q.block.data(kBlock, nullptr, nullptr, list.as<IEventList>())),
            kResultOk);
  EXPECT_EQ(list.calls[5], 0);
}

// A state with Dry Mix at 0.5, read sized (one read of the 115 bytes) when tell and seek are
// there and in 4096-byte chunks when not.
void streamLoad(e2e::Quillon& q, int missing) {
  e2e::Quillon source(module());
  ASSERT_EQ(source.controller()->setParamNormalized(kDryMix, 0.5), kResultOk);
  auto saved = make<MemoryStream>();
  ASSERT_EQ(source.instance->component()->getState(saved.get()), kResultOk);

  auto real = make<MemoryStream>(saved->bytes());
  CStream stream(real.get(), missing);
  const bool loads = present(missing, 3);
  EXPECT_EQ(q.instance->component()->setState(stream.as<IBStream>()),
            loads ? kResultOk : kResultFalse);
  EXPECT_EQ(q.controller()->getParamNormalized(kDryMix), loads ? 0.5 : 0.0);
  if (!loads) return;
  const bool sized = present(missing, 5) && present(missing, 6);
  ASSERT_FALSE(real->readRequests().empty());
  EXPECT_EQ(real->readRequests().front(), sized ? 115 : 4096);
}

void streamSave(e2e::Quillon& q, int missing) {
  auto real = make<MemoryStream>();
  CStream stream(real.get(), missing);
  const bool saves = present(missing, 4);
  EXPECT_EQ(q.instance->component()->getState(stream.as<IBStream>()),
            saves ? kResultOk : kResultFalse);
  EXPECT_EQ(real->bytes().size(), saves ? 115u : 0u);
}

// The module holds one reference from setComponentHandler until the handler is replaced, and
// makes its calls on the handler (a program switch may tell the host) only through filled slots.
void componentHandler(e2e::Quillon& q, int missing) {
  auto real = make<kestle::hosting::ComponentHandlerRecorder>();
  CComponentHandler handler(real.get(), missing);
  EXPECT_EQ(q.controller()->setComponentHandler(handler.as<IComponentHandler>()), kResultOk);
  EXPECT_EQ(q.controller()->setParamNormalized(kWetMix, 0.5), kResultOk);
  EXPECT_EQ(q.controller()->setParamNormalized(kProgram, 0.5), kResultOk);
  ASSERT_EQ(q.run(kBlock), kResultOk);
  EXPECT_EQ(q.processor()->setProcessing(false), kResultOk);
  EXPECT_EQ(q.controller()->setParamNormalized(kProgram, 1.0), kResultOk);
  EXPECT_EQ(q.controller()->setComponentHandler(nullptr), kResultOk);
  // Every hold (the stored one, and the short ones for telling the host of a program switch)
  // takes one addRef and gives one release, each only through its filled slot.
  const int holds = std::max(handler.calls[1], handler.calls[2]);
  EXPECT_EQ(holds >= 1, present(missing, 1) || present(missing, 2));
  EXPECT_EQ(handler.calls[1], present(missing, 1) ? holds : 0);
  EXPECT_EQ(handler.calls[2], present(missing, 2) ? holds : 0);
}

struct Row {
  const char* object;
  size_t slots;
  void (*check)(e2e::Quillon&, int missing);
};

// One row per host object the module calls; a new host object type is one more row.
const Row kRows[] = {
    {"IParameterChanges", CParameterChanges::kSlots, parameterChanges},
    {"IParamValueQueue", CParamValueQueue::kSlots, valueQueue},
    {"IEventList (input)", CEventList::kSlots, inputEvents},
    {"IEventList (output)", CEventList::kSlots, outputEvents},
    {"IBStream (setState)", CStream::kSlots, streamLoad},
    {"IBStream (getState)", CStream::kSlots, streamSave},
    {"IComponentHandler", CComponentHandler::kSlots, componentHandler},
};

TEST(HostTables, EveryEmptySlotGetsTheAnswerForAMissingCall) {
  for (const Row& row : kRows) {
    for (int missing = kNoTable; missing < static_cast<int>(row.slots); ++missing) {
      SCOPED_TRACE(std::string(row.object) +
                   (missing == kNoTable ? " without a table" : " without slot " +
                                                                   std::to_string(missing)));
      e2e::Quillon q(module());
      ASSERT_TRUE(q.ok);
      row.check(q, missing);
    }
  }
}

// The same checks with complete tables, so the rows above see the module really use each object.
TEST(HostTables, CompleteTablesWork) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.object);
    e2e::Quillon q(module());
    ASSERT_TRUE(q.ok);
    row.check(q, kComplete);
  }
}

}  // namespace
}  // namespace host_tables
