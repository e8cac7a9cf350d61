// Stable, allocation-free ordering of collected parameter points (framework layer).
#include "framework/process/parameter_change.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace kestle::process {

namespace {

bool earlier(const ParameterChange& a, const ParameterChange& b) {
  return a.SampleOffset < b.SampleOffset;
}

// The end of the run of non-decreasing offsets that starts at first.
const ParameterChange* runEnd(const ParameterChange* first, const ParameterChange* last) {
  while (++first != last && !earlier(*first, *(first - 1))) {
  }
  return first;
}

}  // namespace

// std::stable_sort would take a temporary buffer from the heap on the audio thread; this is a
// merge sort over the caller's scratch area instead. It merges the runs already in order, so
// points collected queue by queue — each queue in order, as hosts give them — take one pass per
// doubling of their queues, and reversed points about log2 n passes.
void stableSortByOffset(std::span<ParameterChange> changes, std::span<ParameterChange> scratch) {
  const size_t n = changes.size();
  if (n < 2 || std::is_sorted(changes.begin(), changes.end(), earlier)) return;
  assert(scratch.size() >= n);

  ParameterChange* from = changes.data();
  ParameterChange* to = scratch.data();
  for (;;) {
    size_t runs = 0;
    for (const ParameterChange* first = from; first != from + n; ++runs) {
      const ParameterChange* mid = runEnd(first, from + n);
      const ParameterChange* last = mid == from + n ? mid : runEnd(mid, from + n);
      // std::merge takes from the first range on ties, which keeps the sort stable.
      std::merge(first, mid, mid, last, to + (first - from), earlier);
      first = last;
    }
    std::swap(from, to);
    if (runs == 1) break;
  }
  if (from != changes.data()) std::copy(from, from + n, changes.data());
}

}  // namespace kestle::process
