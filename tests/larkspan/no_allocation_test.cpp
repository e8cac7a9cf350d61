// ProcessAudio and the audio-thread program switch neither allocate nor free: every operator new
// and delete on the thread is counted while they run.
#include <gtest/gtest.h>

#include <thread>

#include "plugins/larkspan/processor.h"
#include "tests/larkspan/stereo_block.h"
#include "tests/common/allocation_counter.h"

namespace larkspan {
namespace {

TEST(NoAllocation, CounterSeesAllocations) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  kestle::testing::AllocationScope scope;
  int* volatile p = new int(3);  // volatile: the allocation may not be elided
  delete p;
  int* volatile many = new int[4];
  delete[] many;
  struct alignas(64) wide {
    char bytes[64];
  };
  wide* volatile aligned = new wide;
  delete aligned;
  delete static_cast<int*>(nullptr);  // not a free
  EXPECT_EQ(scope.news(), 3);
  EXPECT_EQ(scope.deletes(), 3);

  // Another thread's allocations are its own.
  long otherThread = -1;
  std::thread other([&] {
    kestle::testing::AllocationScope there;
    int* volatile q = new int(1);
    delete q;
    otherThread = there.news();
  });
  kestle::testing::AllocationScope waiting;
  other.join();
  EXPECT_EQ(otherThread, 1);
  EXPECT_EQ(waiting.news(), 0);
}

TEST(NoAllocation, AudioPathAllocatesNothing) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  std::unique_ptr<processor> p = initialized(48000);
  ASSERT_NE(p, nullptr);
  stereoBlock block(*p, {512, 512}, {512, 512, 512});
  stereoBlock mono(*p, {512}, {512, 512});
  for (size_t i = 0; i < 512; ++i) block.in[0][i] = block.in[1][i] = (i % 7) * 0.1f - 0.3f;

  kestle::testing::AllocationScope scope;
  for (int b = 0; b < 16; ++b) {
    p->controls()[kDelayLength]->SetNormalized(0.05 * b);  // a retune in most blocks
    p->controls()[kDryMix]->SetNormalized(0.5);
    p->AutomationParameterChanged(kWetMix, 0.25);
    p->ApplyFactoryProgram(b % 3);
    p->ProcessAudio(*block.ctx);
    p->ProcessAudio(*mono.ctx);
  }
  KESTLE_EXPECT_NO_HEAP_USE(scope);
}

}  // namespace
}  // namespace larkspan
