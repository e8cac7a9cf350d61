// The per-block operations of the context must not touch the heap: the global allocation
// functions of this test binary count while a block's work runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "framework/param/builder.h"
#include "framework/process/context.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}

namespace kestle::process {
namespace {

TEST(Context, BlockOperationsDoNotAllocate) {
  auto registry = std::make_shared<param::Registry>();
  auto p = param::New(0, "Delay").Build();
  ASSERT_FALSE(registry->Add({p}));
  auto ctx = NewContext(16384, registry);
  float samples[256] = {};
  ctx->Output.reserve(2);
  std::vector<midi::Event> scratch;
  scratch.reserve(128);

  const long before = allocations.load();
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
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(ctx->NumSamples(), 256);
}

}  // namespace
}  // namespace kestle::process
