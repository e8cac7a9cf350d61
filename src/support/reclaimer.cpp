// Support: the writer side of the reclaimer.
//
// Why it is safe: a section counts itself before it loads a published pointer, and a writer
// unpublishes before it retires; all of these are sequentially consistent. A section that could
// still see an object therefore shows in its slot's count whenever the writer looks after the
// retirement. An object goes only after both slots were each seen at zero after it was
// retired. The epoch decides nothing about safety: it only sends new sections to the other slot,
// so that a slot can drain while sections keep coming.
#include "support/reclaimer.h"

#include <thread>

namespace kestle {

void Reclaimer::retire(std::shared_ptr<const void> object) {
  if (!object) return;
  std::lock_guard lock(mu_);
  retired_.push_back(retiredObject{std::move(object)});
}

void Reclaimer::pass(std::vector<retiredObject>& free) {
  if (retired_.empty()) return;
  epoch_.fetch_add(1, std::memory_order_seq_cst);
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
}

size_t Reclaimer::reclaim(std::chrono::nanoseconds patience) {
  using clock = std::chrono::steady_clock;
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
