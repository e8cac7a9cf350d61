// Test support: a test binary that links kestle_test_allocation_counter replaces the global
// allocation functions with counting ones (every operator new and every operator delete, plain,
// array, sized, aligned and nothrow), so a test can prove that a stretch of code — ours or a
// loaded module's — neither allocates nor frees. Counts are kept per thread, so an audio thread
// can be checked while other threads allocate as they please.
#pragma once

#include <gtest/gtest.h>

// ThreadSanitizer's runtime owns the allocation functions, so a thread-sanitized build cannot
// count; tests that need the count skip there and run in every other build.
#ifdef KESTLE_NO_ALLOCATION_COUNTING
#define KESTLE_REQUIRE_ALLOCATION_COUNTING() \
  GTEST_SKIP() << "allocation counting is not available under ThreadSanitizer"
#else
#define KESTLE_REQUIRE_ALLOCATION_COUNTING() static_cast<void>(0)
#endif

namespace kestle::testing {

// Whether this build counts; a threaded test may still run its threads without it.
#ifdef KESTLE_NO_ALLOCATION_COUNTING
inline constexpr bool kAllocationCounting = false;
#else
inline constexpr bool kAllocationCounting = true;
#endif

struct AllocationCounts {
  long news = 0;     // calls of any operator new
  long deletes = 0;  // calls of any operator delete with a non-null pointer
};

// The calling thread's counts since it started.
AllocationCounts threadAllocations();

// Counts the calling thread's allocations and frees while it lives. Use it on the thread it
// was made on.
class AllocationScope {
 public:
  AllocationScope() : before_(threadAllocations()) {}
  long news() const { return threadAllocations().news - before_.news; }
  long deletes() const { return threadAllocations().deletes - before_.deletes; }

 private:
  AllocationCounts before_;
};

}  // namespace kestle::testing

// Asserts that the scope saw no operator new and no operator delete.
#define KESTLE_EXPECT_NO_HEAP_USE(scope)                                   \
  do {                                                                     \
    EXPECT_EQ((scope).news(), 0) << "operator new on this thread";         \
    EXPECT_EQ((scope).deletes(), 0) << "operator delete on this thread";   \
  } while (0)
