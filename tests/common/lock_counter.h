// Test support: a test binary that links kestle_test_lock_counter replaces the POSIX lock and
// wait functions (mutexes, reader-writer locks, condition waits) with counting ones that forward
// to the C library, so a test can prove that a stretch of code — ours or a loaded module's —
// takes none of those locks and waits on none of those conditions (the clock-based lock forms and
// semaphores are not counted). std::mutex, std::shared_mutex and std::condition_variable all come
// down to the counted ones. Counts are kept per thread, like the allocation counts.
#pragma once

#include <gtest/gtest.h>

// ThreadSanitizer intercepts the same functions to follow the locks; replacing them would blind
// it. Tests that need the count skip under ThreadSanitizer and run in every other build.
#ifdef KESTLE_NO_LOCK_COUNTING
#define KESTLE_REQUIRE_LOCK_COUNTING() \
  GTEST_SKIP() << "lock counting is not available under ThreadSanitizer"
#else
#define KESTLE_REQUIRE_LOCK_COUNTING() static_cast<void>(0)
#endif

namespace kestle::testing {

#ifdef KESTLE_NO_LOCK_COUNTING
inline constexpr bool kLockCounting = false;
#else
inline constexpr bool kLockCounting = true;
#endif

struct LockCounts {
  long locks = 0;  // mutex and reader-writer lock acquisitions, tries included
  long waits = 0;  // condition-variable waits
};

// The calling thread's counts since it started.
LockCounts threadLocks();

// Counts the calling thread's locks and waits while it lives. Use it on the thread it was made
// on.
class LockScope {
 public:
  LockScope() : before_(threadLocks()) {}
  long locks() const { return threadLocks().locks - before_.locks; }
  long waits() const { return threadLocks().waits - before_.waits; }

 private:
  LockCounts before_;
};

}  // namespace kestle::testing

// Asserts that the scope saw no lock and no wait.
#define KESTLE_EXPECT_NO_LOCKS(scope)                                 \
  do {                                                                \
    EXPECT_EQ((scope).locks(), 0) << "lock taken on this thread";     \
    EXPECT_EQ((scope).waits(), 0) << "condition wait on this thread"; \
  } while (0)
