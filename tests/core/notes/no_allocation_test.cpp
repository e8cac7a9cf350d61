// Once the lists have their working size, a block's note work — collecting, publishing per
// chunk and sending — does not touch the heap. The global allocation functions of this test
// binary count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/notes/note_input.h"
#include "core/notes/note_output.h"
#include "fake_event_list.h"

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

namespace kestle::core {
namespace {

TEST(NoteEvents, SteadyBlocksDoNotAllocate) {
  testing::FakeEventList in, out;
  for (int i = 0; i < 100; ++i) in.events.push_back(testing::hostNoteOn(i % 64, 0, 60, 0.5f));
  out.added.reserve(1000);
  auto ctx = process::NewContext(64, nullptr);
  std::vector<midi::Event> blockEvents, outputEvents;
  reserveNoteOutput(*ctx, outputEvents, std::nullopt);
  const std::optional<bus::Info> noteBus =
      bus::newInfo(bus::MediaType::Event, bus::Direction::Output, 1, "Note Out");
  Steinberg::Vst::Event cEvent{};

  auto block = [&] {
    ctx->ClearAllEvents();
    ctx->SetNumSamples(64);
    collectInputEvents(&in, cEvent, blockEvents);
    for (int32_t start = 0; start < 64; start += 16) {
      publishInputEvents(blockEvents, start, start + 16, *ctx);
      ctx->AddOutputEvent(midi::NewNoteOn(1, 61, 90));
      sendOutputNotes(&out, noteBus, *ctx, outputEvents, start);
    }
  };
  block();  // blockEvents grows here, once
  const long before = allocations.load();
  block();
  block();
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(out.added.size(), 12u);
}

}  // namespace
}  // namespace kestle::core
