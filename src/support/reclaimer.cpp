// Support: the reclaimer's sections and its writer side.
//
// Why no reader ever sees a freed object: a section counts itself in a slot before it loads a
// published pointer, and a writer unpublishes before it retires; all of these are sequentially
// consistent. A section that could still see an object therefore shows in its slot's count
// whenever a writer reads that count after the retirement, and a count is the number of
// sections inside that slot, never less. An object goes only after both slots were each seen at
// zero after it was retired, so every section that could see it has ended, and its decrement
// (a release) happens before the destructor (the count was read with seq_cst). This holds for
// any epoch and any interleaving: the epoch decides nothing about safety.
//
// Why a grace period ends under load: new sections enter the slot of the current epoch, so the
// other (old) slot only loses sections. A pass that sees the old slot empty marks it and only
// then moves the epoch, which turns the slot just left into the old one. Every retired object
// is thus freed by the second pass that finds the old slot empty: about two of the longest
// sections after the retirement, whatever the number of readers. A thread that read the epoch
// just before a move and counts itself just after lands in the old slot once; it holds the
// drain up by its one section.
//
// A writer inside a section of its own keeps its slot above zero, so it must not wait for that
// slot; sections on each thread form a list, through which a writer sees its own.
#include "support/reclaimer.h"

#include <thread>

namespace kestle {

namespace {

// The innermost section the thread has not ended yet. Initial-exec on ELF: a fixed offset in
// the thread's block, so that no section, not even a thread's first, allocates or takes the
// loader's lock.
#if defined(__ELF__)
[[gnu::tls_model("initial-exec")]]
#endif
thread_local Reclaimer::Section* innermostSection = nullptr;

}  // namespace

Reclaimer::Section::Section(const Reclaimer& r) noexcept
    : owner_(&r),
      count_(&r.readers_[r.epoch_.load(std::memory_order_seq_cst) & 1].n),
      outer_(innermostSection) {
  count_->fetch_add(1, std::memory_order_seq_cst);
  innermostSection = this;
}

Reclaimer::Section::~Section() {
  count_->fetch_sub(1, std::memory_order_release);
  if (innermostSection == this) {
    innermostSection = outer_;
    return;
  }
  // Ended out of order (held by something other than the stack): unlink it where it is.
  for (Section* s = innermostSection; s; s = s->outer_) {
    if (s->outer_ == this) {
      s->outer_ = outer_;
      return;
    }
  }
}

bool Reclaimer::inSectionOnThisThread() const noexcept {
  for (const Section* s = innermostSection; s; s = s->outer_) {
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
