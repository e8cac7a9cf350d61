// ProcessAudio and the audio-thread program switch allocate nothing: every operator new in the
// process is counted while they run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "plugins/larkspan/processor.h"
#include "tests/larkspan/stereo_block.h"

namespace {
std::atomic<long> allocations{0};
}

// All out of line, so the compiler never pairs an inlined malloc() or free() with a
// new-expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace larkspan {
namespace {

TEST(NoAllocation, CounterSeesAllocations) {
  const long before = allocations.load();
  int* volatile p = new int(3);  // volatile: the allocation may not be elided
  delete p;
  EXPECT_EQ(allocations.load(), before + 1);
}

TEST(NoAllocation, AudioPathAllocatesNothing) {
  std::unique_ptr<processor> p = initialized(48000);
  ASSERT_NE(p, nullptr);
  stereoBlock block(*p, {512, 512}, {512, 512, 512});
  stereoBlock mono(*p, {512}, {512, 512});
  for (size_t i = 0; i < 512; ++i) block.in[0][i] = block.in[1][i] = (i % 7) * 0.1f - 0.3f;

  const long before = allocations.load();
  for (int b = 0; b < 16; ++b) {
    p->controls()[kDelayLength]->SetNormalized(0.05 * b);  // a retune in most blocks
    p->controls()[kDryMix]->SetNormalized(0.5);
    p->AutomationParameterChanged(kWetMix, 0.25);
    p->ApplyFactoryProgram(b % 3);
    p->ProcessAudio(*block.ctx);
    p->ProcessAudio(*mono.ctx);
  }
  EXPECT_EQ(allocations.load(), before);
}

}  // namespace
}  // namespace larkspan
