// Test support: a test binary that links kestle_test_allocation_counter replaces the global
// allocation functions with counting ones, so a test can prove that a stretch of code (ours or a
// loaded module's) never touches the heap.
#pragma once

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
