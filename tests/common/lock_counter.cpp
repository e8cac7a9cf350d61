// Counting replacements of the POSIX lock functions. Defined in the executable with default
// visibility, they come first in the process's symbol lookup, so the C++ runtime's lock calls and
// those of modules loaded into the test process reach them; each forwards to the C library's own
// function, found once at load time. The counts are thread-local plain words, like the
// allocation counter's.
#include "tests/common/lock_counter.h"

#ifdef KESTLE_NO_LOCK_COUNTING

kestle::testing::LockCounts kestle::testing::threadLocks() {
  return {};
}

#else

#include <dlfcn.h>
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdlib>

namespace {

thread_local long threadLockCount = 0;
thread_local long threadWaitCount = 0;

// The C library's functions, each found at its first use and kept in a constant-initialized
// word: a lock taken before this object's static initializers run (libc++'s own start-up takes
// some) still reaches the C library, and no guarded local static is involved, since the C++
// runtime's guard would itself take a lock here.
template <class F>
F real(std::atomic<void*>& slot, const char* name) {
  void* f = slot.load(std::memory_order_acquire);
  if (!f) {
    f = dlsym(RTLD_NEXT, name);
    if (!f) std::abort();
    slot.store(f, std::memory_order_release);
  }
  return reinterpret_cast<F>(f);
}

using mutexFn = int (*)(pthread_mutex_t*);
using mutexTimedFn = int (*)(pthread_mutex_t*, const timespec*);
using rwFn = int (*)(pthread_rwlock_t*);
using rwTimedFn = int (*)(pthread_rwlock_t*, const timespec*);
using condWaitFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
using condTimedFn = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
using condClockFn = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);

// One word per replaced function.
enum realFunction : size_t {
  k_pthread_mutex_lock,
  k_pthread_mutex_trylock,
  k_pthread_mutex_timedlock,
  k_pthread_rwlock_rdlock,
  k_pthread_rwlock_tryrdlock,
  k_pthread_rwlock_timedrdlock,
  k_pthread_rwlock_wrlock,
  k_pthread_rwlock_trywrlock,
  k_pthread_rwlock_timedwrlock,
  k_pthread_cond_wait,
  k_pthread_cond_timedwait,
  k_pthread_cond_clockwait,
  kRealFunctions
};
constinit std::atomic<void*> slots[kRealFunctions] = {};
constexpr const char* kNames[kRealFunctions] = {
    "pthread_mutex_lock",
    "pthread_mutex_trylock",
    "pthread_mutex_timedlock",
    "pthread_rwlock_rdlock",
    "pthread_rwlock_tryrdlock",
    "pthread_rwlock_timedrdlock",
    "pthread_rwlock_wrlock",
    "pthread_rwlock_trywrlock",
    "pthread_rwlock_timedwrlock",
    "pthread_cond_wait",
    "pthread_cond_timedwait",
    "pthread_cond_clockwait",
};

#define KESTLE_REAL(type, name) real<type>(slots[k_##name], #name)

// Resolved during static initialisation, while the process has one thread, so that a test's
// first counted lock neither looks a symbol up nor allocates.
[[maybe_unused]] const bool resolvedEarly = [] {
  for (size_t i = 0; i < kRealFunctions; ++i) real<void*>(slots[i], kNames[i]);
  return true;
}();

int locked(int result) {
  ++threadLockCount;
  return result;
}

int waited(int result) {
  ++threadWaitCount;
  return result;
}

}  // namespace

kestle::testing::LockCounts kestle::testing::threadLocks() {
  return {threadLockCount, threadWaitCount};
}

#define KESTLE_REPLACEMENT extern "C" [[gnu::visibility("default")]]

KESTLE_REPLACEMENT int pthread_mutex_lock(pthread_mutex_t* m) {
  return locked(KESTLE_REAL(mutexFn, pthread_mutex_lock)(m));
}
KESTLE_REPLACEMENT int pthread_mutex_trylock(pthread_mutex_t* m) {
  return locked(KESTLE_REAL(mutexFn, pthread_mutex_trylock)(m));
}
KESTLE_REPLACEMENT int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t) {
  return locked(KESTLE_REAL(mutexTimedFn, pthread_mutex_timedlock)(m, t));
}
KESTLE_REPLACEMENT int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  return locked(KESTLE_REAL(rwFn, pthread_rwlock_rdlock)(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_tryrdlock(pthread_rwlock_t* l) {
  return locked(KESTLE_REAL(rwFn, pthread_rwlock_tryrdlock)(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_timedrdlock(pthread_rwlock_t* l, const timespec* t) {
  return locked(KESTLE_REAL(rwTimedFn, pthread_rwlock_timedrdlock)(l, t));
}
KESTLE_REPLACEMENT int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  return locked(KESTLE_REAL(rwFn, pthread_rwlock_wrlock)(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_trywrlock(pthread_rwlock_t* l) {
  return locked(KESTLE_REAL(rwFn, pthread_rwlock_trywrlock)(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_timedwrlock(pthread_rwlock_t* l, const timespec* t) {
  return locked(KESTLE_REAL(rwTimedFn, pthread_rwlock_timedwrlock)(l, t));
}
KESTLE_REPLACEMENT int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  return waited(KESTLE_REAL(condWaitFn, pthread_cond_wait)(c, m));
}
KESTLE_REPLACEMENT int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m,
                                              const timespec* t) {
  return waited(KESTLE_REAL(condTimedFn, pthread_cond_timedwait)(c, m, t));
}
KESTLE_REPLACEMENT int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m,
                                              clockid_t clock, const timespec* t) {
  return waited(KESTLE_REAL(condClockFn, pthread_cond_clockwait)(c, m, clock, t));
}

#endif
