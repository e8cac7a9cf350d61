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

#include <cstdlib>

namespace {

thread_local long threadLockCount = 0;
thread_local long threadWaitCount = 0;

template <class F>
F real(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) std::abort();
  return reinterpret_cast<F>(f);
}

// The C library's functions, resolved before main and before any other static initializer of
// this object runs a lock.
struct realFunctions {
  using mutexFn = int (*)(pthread_mutex_t*);
  using mutexTimedFn = int (*)(pthread_mutex_t*, const timespec*);
  using rwFn = int (*)(pthread_rwlock_t*);
  using rwTimedFn = int (*)(pthread_rwlock_t*, const timespec*);
  using condWaitFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
  using condTimedFn = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
  using condClockFn = int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);

  mutexFn mutexLock = real<mutexFn>("pthread_mutex_lock");
  mutexFn mutexTrylock = real<mutexFn>("pthread_mutex_trylock");
  mutexTimedFn mutexTimedlock = real<mutexTimedFn>("pthread_mutex_timedlock");
  rwFn rdlock = real<rwFn>("pthread_rwlock_rdlock");
  rwFn tryrdlock = real<rwFn>("pthread_rwlock_tryrdlock");
  rwTimedFn timedrdlock = real<rwTimedFn>("pthread_rwlock_timedrdlock");
  rwFn wrlock = real<rwFn>("pthread_rwlock_wrlock");
  rwFn trywrlock = real<rwFn>("pthread_rwlock_trywrlock");
  rwTimedFn timedwrlock = real<rwTimedFn>("pthread_rwlock_timedwrlock");
  condWaitFn condWait = real<condWaitFn>("pthread_cond_wait");
  condTimedFn condTimedwait = real<condTimedFn>("pthread_cond_timedwait");
  condClockFn condClockwait = real<condClockFn>("pthread_cond_clockwait");
};

const realFunctions& libc() {
  static const realFunctions functions;
  return functions;
}

// Resolved during static initialisation, while the process has one thread.
[[maybe_unused]] const realFunctions& resolvedEarly = libc();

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
  return locked(libc().mutexLock(m));
}
KESTLE_REPLACEMENT int pthread_mutex_trylock(pthread_mutex_t* m) {
  return locked(libc().mutexTrylock(m));
}
KESTLE_REPLACEMENT int pthread_mutex_timedlock(pthread_mutex_t* m, const timespec* t) {
  return locked(libc().mutexTimedlock(m, t));
}
KESTLE_REPLACEMENT int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  return locked(libc().rdlock(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_tryrdlock(pthread_rwlock_t* l) {
  return locked(libc().tryrdlock(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_timedrdlock(pthread_rwlock_t* l, const timespec* t) {
  return locked(libc().timedrdlock(l, t));
}
KESTLE_REPLACEMENT int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  return locked(libc().wrlock(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_trywrlock(pthread_rwlock_t* l) {
  return locked(libc().trywrlock(l));
}
KESTLE_REPLACEMENT int pthread_rwlock_timedwrlock(pthread_rwlock_t* l, const timespec* t) {
  return locked(libc().timedwrlock(l, t));
}
KESTLE_REPLACEMENT int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  return waited(libc().condWait(c, m));
}
KESTLE_REPLACEMENT int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m,
                                              const timespec* t) {
  return waited(libc().condTimedwait(c, m, t));
}
KESTLE_REPLACEMENT int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m,
                                              clockid_t clock, const timespec* t) {
  return waited(libc().condClockwait(c, m, clock, t));
}

#endif
