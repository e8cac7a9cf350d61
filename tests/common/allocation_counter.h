// Test support: a test binary that links kestle_test_allocation_counter replaces the global
// allocation functions with counting ones, so a test can prove that a stretch of code (ours or a
// loaded module's) never touches the heap.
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

// Allocations made through operator new, in every form, since the program started. Any thread.
long allocationCount();

// Counts the allocations made while it lives.
class AllocationScope {
 public:
  AllocationScope() : before_(allocationCount()) {}
  long count() const { return allocationCount() - before_; }

 private:
  long before_;
};

}  // namespace kestle::testing
