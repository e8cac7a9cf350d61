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

void insertionSort(ParameterChange* first, ParameterChange* last) {
  for (ParameterChange* i = first + (first != last); i < last; ++i) {
    ParameterChange moving = *i;
    ParameterChange* j = i;
    for (; j > first && earlier(moving, *(j - 1)); --j) *j = *(j - 1);
    *j = moving;
  }
}

}  // namespace

// std::stable_sort would take a temporary buffer from the heap on the audio thread; this is a
// bottom-up merge sort over the caller's scratch area instead.
void stableSortByOffset(std::span<ParameterChange> changes, std::span<ParameterChange> scratch) {
  const size_t n = changes.size();
  if (n < 2 || std::is_sorted(changes.begin(), changes.end(), earlier)) return;
  assert(scratch.size() >= n);

  constexpr size_t kRun = 32;
  for (size_t lo = 0; lo < n; lo += kRun) {
    insertionSort(changes.data() + lo, changes.data() + std::min(lo + kRun, n));
  }
  ParameterChange* from = changes.data();
  ParameterChange* to = scratch.data();
  for (size_t width = kRun; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(lo + width, n);
      const size_t hi = std::min(lo + 2 * width, n);
      // std::merge takes from the first range on ties, which keeps the sort stable.
      std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, earlier);
    }
    std::swap(from, to);
  }
  if (from != changes.data()) std::copy(from, from + n, changes.data());
}

}  // namespace kestle::process
