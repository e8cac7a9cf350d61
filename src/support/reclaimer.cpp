// Support: the reclaimer's sections and its writer side. Why it is safe and why grace periods
// end under load: reclaimer.h.
#include "support/reclaimer.h"

#include <thread>

#if defined(__APPLE__)
#include <pthread.h>
#endif

namespace kestle {

namespace {

// The innermost section the thread has not ended yet, in storage that no section allocates or
// takes the loader's lock for, not even a thread's first.
#if defined(__APPLE__)
// Mach-O sets a thread's thread_local storage up with malloc at its first use; a pthread key's
// slot is part of the thread.
pthread_key_t sectionKey() {
  static const pthread_key_t key = [] {
    pthread_key_t k{};
    pthread_key_create(&k, nullptr);
    return k;
  }();
  return key;
}
Reclaimer::Section* innermost() {
  return static_cast<Reclaimer::Section*>(pthread_getspecific(sectionKey()));
}
void setInnermost(Reclaimer::Section* s) {
  pthread_setspecific(sectionKey(), s);
}
#else
// Initial-exec on ELF: a fixed offset in the thread's block. A module the host loads later
// takes those 8 bytes from the loader's spare static room.
#if defined(__ELF__)
[[gnu::tls_model("initial-exec")]]
#endif
thread_local Reclaimer::Section* innermostSection = nullptr;
Reclaimer::Section* innermost() {
  return innermostSection;
}
void setInnermost(Reclaimer::Section* s) {
  innermostSection = s;
}
#endif

}  // namespace

Reclaimer::Section::Section(const Reclaimer& r) noexcept
    : owner_(&r),
      count_(&r.readers_[r.epoch_.load(std::memory_order_seq_cst) & 1].n),
      outer_(innermost()) {
  count_->fetch_add(1, std::memory_order_seq_cst);
  setInnermost(this);
}

Reclaimer::Section::~Section() {
  count_->fetch_sub(1, std::memory_order_release);
  if (innermost() == this) {
    setInnermost(outer_);
    return;
  }
  // Ended out of order (held by something other than the stack): unlink it where it is.
  for (Section* s = innermost(); s; s = s->outer_) {
    if (s->outer_ == this) {
      s->outer_ = outer_;
      return;
    }
  }
}

bool Reclaimer::inSectionOnThisThread() const noexcept {
  for (const Section* s = innermost(); s; s = s->outer_) {
    if (s->owner_ == this) return true;
  }
  return false;
}

void Reclaimer::retire(std::shared_ptr<const void> object) {
  if (!object) return;
  std::lock_guard lock(mu_);
  retired_.push_back(retiredObject{std::move(object)});
}

void Reclaimer::pass(std::vector<retiredObject>& free) {
  if (retired_.empty()) return;
  const uint64_t epoch = epoch_.load(std::memory_order_seq_cst);
  const uint8_t oldSlot = static_cast<uint8_t>(1u << ((epoch + 1) & 1));
  uint8_t clear = 0;
  for (size_t k = 0; k < readers_.size(); ++k) {
    if (readers_[k].n.load(std::memory_order_seq_cst) == 0) clear |= static_cast<uint8_t>(1 << k);
  }
  size_t kept = 0;
  for (retiredObject& r : retired_) {
    r.clear |= clear;
    if (r.clear == 3) {
      free.push_back(std::move(r));
    } else {
      retired_[kept++] = std::move(r);
    }
  }
  retired_.resize(kept);
  if (kept > 0 && (clear & oldSlot)) epoch_.store(epoch + 1, std::memory_order_seq_cst);
}

size_t Reclaimer::reclaim(std::chrono::nanoseconds patience) {
  using clock = std::chrono::steady_clock;
  if (inSectionOnThisThread()) patience = {};
  const clock::time_point deadline = clock::now() + patience;
  for (;;) {
    std::vector<retiredObject> free;
    size_t left = 0;
    {
      std::lock_guard lock(mu_);
      pass(free);
      left = retired_.size();
    }
    free.clear();  // destructors run outside the lock: they may retire or reclaim themselves
    if (left == 0 || clock::now() >= deadline) return left;
    std::this_thread::yield();
  }
}

size_t Reclaimer::pending() const {
  std::lock_guard lock(mu_);
  return retired_.size();
}

}  // namespace kestle
