// ProcessAudio and the audio-thread program switch allocate nothing: every operator new in the
// process is counted while they run.
#include <gtest/gtest.h>

#include "plugins/larkspan/processor.h"
#include "tests/larkspan/stereo_block.h"
#include "tests/common/allocation_counter.h"

namespace larkspan {
namespace {

TEST(NoAllocation, CounterSeesAllocations) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  const long before = kestle::testing::allocationCount();
  int* volatile p = new int(3);  // volatile: the allocation may not be elided
  delete p;
  EXPECT_EQ(kestle::testing::allocationCount(), before + 1);
}

TEST(NoAllocation, AudioPathAllocatesNothing) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  std::unique_ptr<processor> p = initialized(48000);
  ASSERT_NE(p, nullptr);
  stereoBlock block(*p, {512, 512}, {512, 512, 512});
  stereoBlock mono(*p, {512}, {512, 512});
  for (size_t i = 0; i < 512; ++i) block.in[0][i] = block.in[1][i] = (i % 7) * 0.1f - 0.3f;

  const long before = kestle::testing::allocationCount();
  for (int b = 0; b < 16; ++b) {
    p->controls()[kDelayLength]->SetNormalized(0.05 * b);  // a retune in most blocks
    p->controls()[kDryMix]->SetNormalized(0.5);
    p->AutomationParameterChanged(kWetMix, 0.25);
    p->ApplyFactoryProgram(b % 3);
    p->ProcessAudio(*block.ctx);
    p->ProcessAudio(*mono.ctx);
  }
  EXPECT_EQ(kestle::testing::allocationCount(), before);
}

}  // namespace
}  // namespace larkspan
