// process allocates nothing once set up, in every path: plain blocks, automation, note events,
// program changes from automation and from the controller, zero-length blocks. Every operator
// new in the process, the bundle's included, is counted while a block runs.
#include <gtest/gtest.h>

#include "hosting/event_list.h"
#include "tests/common/allocation_counter.h"
#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

TEST(NoAllocation, TheModuleIsCounted) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  kestle::testing::AllocationScope scope;
  Quillon q(**module);  // creating an instance allocates inside the module
  ASSERT_TRUE(q.ok);
  EXPECT_GT(scope.count(), 0);
}

TEST(NoAllocation, ProcessAllocatesNothingInAnyPath) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 512);
  ASSERT_TRUE(q.ok);
  kestle::hosting::EventList events(64), out(64);
  for (int32_t i = 0; i < 512; ++i) {
    q.block.input(0)[i] = signal(i, 0);
    q.block.input(1)[i] = signal(i, 1);
  }

  long counted = 0;
  const auto block = [&](int32_t n, Steinberg::Vst::IEventList* in) {
    kestle::testing::AllocationScope scope;
    const tresult r = q.processor()->process(q.block.data(n, &q.changes, in, &out));
    counted += scope.count();
    q.changes.clear();
    events.clear();
    out.clear();
    return r;
  };
  for (int round = 0; round < 4; ++round) {
    ASSERT_EQ(block(512, nullptr), kResultOk);
    for (int32_t p = 0; p < 16; ++p) {
      ASSERT_TRUE(q.changes.add(0, p * 32, 0.01 * p));
      ASSERT_TRUE(q.changes.add(2, p * 32 + 7, 1.0 - 0.02 * p));
    }
    ASSERT_EQ(block(512, nullptr), kResultOk);
    for (int32_t e = 0; e < 40; ++e) {
      Steinberg::Vst::Event note = kestle::hosting::noteOnEvent(e * 12, 0, 60, 0.5f);
      ASSERT_EQ(events.addEvent(note), kResultOk);
    }
    ASSERT_TRUE(q.changes.add(1, 100, 0.5));
    ASSERT_EQ(block(512, &events), kResultOk);
    ASSERT_TRUE(q.changes.add(3, 200, round % 2 ? 0.5 : 1.0));  // a program change in a block
    ASSERT_EQ(block(512, nullptr), kResultOk);
    // A selection held for the audio thread, then applied by a block.
    ASSERT_EQ(q.controller()->setParamNormalized(3, round % 2 ? 0.0 : 1.0), kResultOk);
    ASSERT_EQ(block(512, nullptr), kResultOk);
    ASSERT_TRUE(q.changes.add(0, 0, 0.3));
    ASSERT_EQ(block(0, nullptr), kResultOk);
    ASSERT_EQ(block(32, nullptr), kResultOk);
  }
  EXPECT_EQ(counted, 0);
}

}  // namespace
}  // namespace e2e
