// The per-block operations of the context must not touch the heap: the global allocation
// functions of this test binary count every new and delete while a block's work runs.
#include <gtest/gtest.h>

#include "framework/param/builder.h"
#include "framework/process/context.h"
#include "tests/common/allocation_counter.h"

namespace kestle::process {
namespace {

TEST(Context, BlockOperationsDoNotAllocate) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  auto registry = std::make_shared<param::Registry>();
  auto p = param::New(0, "Delay").Build();
  ASSERT_FALSE(registry->Add({p}));
  auto ctx = NewContext(16384, registry);
  float samples[256] = {};
  ctx->Output.reserve(2);
  std::vector<midi::Event> scratch;
  scratch.reserve(128);

  kestle::testing::AllocationScope scope;
  for (int block = 0; block < 2; ++block) {
    ctx->ResetParameterChanges();
    ctx->ClearAllEvents();
    ctx->Output.clear();
    ctx->Output.push_back(Channel(samples));
    ctx->SetNumSamples(256);
    // More points than the area holds, in descending offsets so the sort has real work.
    for (int i = 0; i < 20000; ++i) ctx->AddParameterChange(i % 3, 0.5, 20000 - i);
    ctx->SortParameterChanges();
    for (const ParameterChange& c : ctx->GetParameterChanges()) {
      ctx->ApplyParameterChange(c.ParamID, c.SampleOffset, c.Value);
    }
    for (int i = 0; i < 100; ++i)
      ctx->AddInputEvent(midi::NewNoteOn(0, 60, 100).ShiftOffset(i % 9));
    ctx->AddOutputEvent(midi::NewNoteOn(0, 60, 100));
    scratch.clear();
    ctx->AppendOutputEvents(scratch);
    ctx->Clear();
  }
  KESTLE_EXPECT_NO_HEAP_USE(scope);
  EXPECT_EQ(ctx->NumSamples(), 256);
}

}  // namespace
}  // namespace kestle::process
