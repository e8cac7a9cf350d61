// Support: the reclaimer's writer side and what its sections do rarely. Why it is safe and why
// grace periods end under load: reclaimer.h.
#include "support/reclaimer.h"

#include <thread>

#if defined(__APPLE__)
#include <pthread.h>
#endif

namespace kestle {

namespace {

// Stripes are handed out in turn, so the first kStripes threads that read count apart.
std::atomic<uint32_t> nextStripe{0};

#if defined(__APPLE__)
// Mach-O sets a thread's thread_local storage up with malloc at its first use; a pthread key's
// slot is part of the thread. One key for the innermost section, one for the stripe + 1.
struct sectionKeys {
  pthread_key_t innermost{};
  pthread_key_t stripe{};
  sectionKeys() {
    pthread_key_create(&innermost, nullptr);
    pthread_key_create(&stripe, nullptr);
  }
};
const sectionKeys& keys() {
  static const sectionKeys k;
  return k;
}
#endif

}  // namespace

#if defined(__APPLE__)
Reclaimer::Section* Reclaimer::innermost() noexcept {
  return static_cast<Section*>(pthread_getspecific(keys().innermost));
}
void Reclaimer::setInnermost(Section* s) noexcept {
  pthread_setspecific(keys().innermost, s);
}
size_t Reclaimer::stripeOfThisThread() noexcept {
  const auto stripe = reinterpret_cast<uintptr_t>(pthread_getspecific(keys().stripe));
  if (stripe == 0) return takeStripe();
  return stripe - 1;
}
size_t Reclaimer::takeStripe() noexcept {
  const size_t stripe = nextStripe.fetch_add(1, std::memory_order_relaxed) % kStripes;
  pthread_setspecific(keys().stripe, reinterpret_cast<void*>(stripe + 1));
  return stripe;
}
#else
#if defined(__ELF__)
[[gnu::tls_model("initial-exec")]]
#endif
constinit thread_local detail::reclaimerThread detail::thisReclaimerThread{};

size_t Reclaimer::takeStripe() noexcept {
  const size_t stripe = nextStripe.fetch_add(1, std::memory_order_relaxed) % kStripes;
  detail::thisReclaimerThread.stripe = static_cast<uint32_t>(stripe + 1);
  return stripe;
}
#endif

void Reclaimer::Section::unlinkOutOfOrder() noexcept {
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

bool Reclaimer::slotEmpty(size_t k) const {
  for (const stripe& s : stripes_) {
    if (s.count[k].load(std::memory_order_seq_cst) != 0) return false;
  }
  return true;
}

void Reclaimer::pass(std::vector<retiredObject>& free) {
  if (retired_.empty()) return;
  const uint64_t epoch = epoch_.load(std::memory_order_seq_cst);
  const uint8_t oldSlot = static_cast<uint8_t>(1u << ((epoch + 1) & 1));
  uint8_t clear = 0;
  for (size_t k = 0; k < 2; ++k) {
    if (slotEmpty(k)) clear |= static_cast<uint8_t>(1 << k);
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
