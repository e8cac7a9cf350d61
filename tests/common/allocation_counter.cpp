// Counting replacements of every operator new and delete. They are out of line and exported, so
// the compiler never pairs an inlined malloc() with a replaced delete, and modules loaded into the
// test process allocate and free through them too. The counts are thread-local plain words: the
// executable's own TLS, reached without any call, and trivially destructible.
#include "tests/common/allocation_counter.h"

#include <cstdlib>
#include <new>

#ifdef KESTLE_NO_ALLOCATION_COUNTING

kestle::testing::AllocationCounts kestle::testing::threadAllocations() {
  return {};
}

#else

namespace {

thread_local long threadNews = 0;
thread_local long threadDeletes = 0;

void* counted(std::size_t size) noexcept {
  ++threadNews;
  return std::malloc(size == 0 ? 1 : size);
}

void* countedAligned(std::size_t size, std::align_val_t alignment) noexcept {
  ++threadNews;
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
  return std::aligned_alloc(align, rounded);
}

void release(void* p) noexcept {
  if (!p) return;
  ++threadDeletes;
  std::free(p);
}

}  // namespace

kestle::testing::AllocationCounts kestle::testing::threadAllocations() {
  return {threadNews, threadDeletes};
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
KESTLE_REPLACEMENT void* operator new(std::size_t size, std::align_val_t a) {
  if (void* p = countedAligned(size, a)) return p;
  throw std::bad_alloc();
}
KESTLE_REPLACEMENT void* operator new[](std::size_t size, std::align_val_t a) {
  if (void* p = countedAligned(size, a)) return p;
  throw std::bad_alloc();
}
KESTLE_REPLACEMENT void* operator new(std::size_t size, std::align_val_t a,
                                      const std::nothrow_t&) noexcept {
  return countedAligned(size, a);
}
KESTLE_REPLACEMENT void* operator new[](std::size_t size, std::align_val_t a,
                                        const std::nothrow_t&) noexcept {
  return countedAligned(size, a);
}

KESTLE_REPLACEMENT void operator delete(void* p) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete[](void* p) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete(void* p, std::size_t) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete[](void* p, std::size_t) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete(void* p, std::align_val_t) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
KESTLE_REPLACEMENT void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
KESTLE_REPLACEMENT void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
KESTLE_REPLACEMENT void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  release(p);
}
KESTLE_REPLACEMENT void operator delete[](void* p, std::align_val_t,
                                          const std::nothrow_t&) noexcept {
  release(p);
}

#endif
