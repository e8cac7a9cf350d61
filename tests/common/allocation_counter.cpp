// Counting replacements of every unaligned operator new and delete. They are out of line and
// exported, so the compiler never pairs an inlined malloc() with a replaced delete, and modules
// loaded into the test process allocate through them too.
#include "tests/common/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#ifdef KESTLE_NO_ALLOCATION_COUNTING

long kestle::testing::allocationCount() {
  return 0;
}

#else

namespace {
std::atomic<long> allocations{0};

void* counted(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
}  // namespace

long kestle::testing::allocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

#define KESTLE_REPLACEMENT [[gnu::noinline, gnu::visibility("default")]]

KESTLE_REPLACEMENT void* operator new(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
KESTLE_REPLACEMENT void* operator new[](std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
KESTLE_REPLACEMENT void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return counted(size);
}
KESTLE_REPLACEMENT void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return counted(size);
}
KESTLE_REPLACEMENT void operator delete(void* p) noexcept { std::free(p); }
KESTLE_REPLACEMENT void operator delete[](void* p) noexcept { std::free(p); }
KESTLE_REPLACEMENT void operator delete(void* p, std::size_t) noexcept { std::free(p); }
KESTLE_REPLACEMENT void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
KESTLE_REPLACEMENT void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
KESTLE_REPLACEMENT void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
