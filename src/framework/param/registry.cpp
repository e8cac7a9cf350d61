// Parameter registry (framework layer).
#include "framework/param/registry.h"

#include <algorithm>
#include <bit>
#include <mutex>

#include "framework/param/errors.h"
#include "support/format.h"

namespace kestle::param {

// Keeps the parameters in two structures: a locked map that owns them and finds them by ID, and
// segmented arrays of raw pointers in registration order. Add fills both under the write lock and
// raises the count last, so a reader that acquires the count may read the positions below it
// without a lock. Growth allocates another segment and leaves the older ones in place, so those
// readers never meet a moved array.
Error Registry::Add(std::span<const std::shared_ptr<Parameter>> params) {
  std::unique_lock lock(mu_);
  for (const std::shared_ptr<Parameter>& p : params) {
    if (!p) continue;
    if (params_.contains(p->ID())) return errorf("%w: %d", ErrDuplicateID, p->ID());
    const size_t position = count_.load(std::memory_order_relaxed);
    const auto [segment, slot] = segmentOf(position);
    params_.emplace(p->ID(), p);
    Parameter** entries = order_[segment].load(std::memory_order_relaxed);
    if (!entries) {
      // The slots start uninitialized; no reader reaches one before count_ covers it.
      entries = new Parameter*[kFirstSegment << segment];
      order_[segment].store(entries, std::memory_order_release);
    }
    entries[slot] = p.get();
    count_.store(position + 1, std::memory_order_release);
  }
  return Error();
}

Registry::~Registry() {
  // Frees only the pointer arrays, as params_ owns the parameters. Segments never allocated are
  // null, which delete[] accepts.
  for (std::atomic<Parameter**>& segment : order_) delete[] segment.load(std::memory_order_relaxed);
}

std::pair<size_t, size_t> Registry::segmentOf(size_t i) {
  // Segment k starts at kFirstSegment * (2^k - 1).
  const size_t k = static_cast<size_t>(std::bit_width(i / kFirstSegment + 1)) - 1;
  // For i = 50, 50 / 16 + 1 = 4 has bit width 3, so k = 2; that segment starts at 16 * 3 = 48,
  // leaving slot 2.
  return {k, i - kFirstSegment * ((size_t{1} << k) - 1)};
}

// i must be below a count already loaded with acquire; past it the segment may be null or the slot
// unset.
Parameter* Registry::at(size_t i) const {
  const auto [segment, slot] = segmentOf(i);
  return order_[segment].load(std::memory_order_acquire)[slot];
}

Error Registry::Add(std::initializer_list<std::shared_ptr<Parameter>> params) {
  return Add(std::span<const std::shared_ptr<Parameter>>(params.begin(), params.size()));
}

Parameter* Registry::find(uint32_t id) const {
  auto it = params_.find(id);
  return it == params_.end() ? nullptr : it->second.get();
}

std::pair<Parameter*, bool> Registry::GetOK(uint32_t id) const {
  Parameter* p = Get(id);
  return {p, p != nullptr};
}

Parameter* Registry::Get(uint32_t id) const {
  std::shared_lock lock(mu_);
  return find(id);
}

std::optional<double> Registry::GetNormalized(uint32_t id) const {
  Parameter* p = Get(id);
  if (!p) return std::nullopt;
  return p->GetNormalized();
}

Parameter* Registry::GetByIndex(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= count_.load(std::memory_order_acquire)) {
    return nullptr;
  }
  return at(static_cast<size_t>(index));
}

int32_t Registry::Count() const {
  return static_cast<int32_t>(count_.load(std::memory_order_acquire));
}

std::vector<Parameter*> Registry::All() const {
  const size_t count = count_.load(std::memory_order_acquire);
  std::vector<Parameter*> all;
  all.reserve(count);
  for (size_t i = 0; i < count; ++i) all.push_back(at(i));
  return all;
}

Parameter* Registry::FindRegisteredSince(int32_t from, uint32_t id) const {
  const size_t count = count_.load(std::memory_order_acquire);
  // A negative from starts at 0, and one at or past the count finds nothing.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < count; ++i) {
    if (Parameter* p = at(i); p->ID() == id) return p;
  }
  return nullptr;
}

}  // namespace kestle::param
