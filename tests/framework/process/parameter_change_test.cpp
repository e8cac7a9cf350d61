#include "framework/process/parameter_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kestle::process {
namespace {

// Against the library's stable sort, over sizes around the merge sort's run boundaries and
// offsets with many ties, so any instability shows in the IDs.
TEST(StableSortByOffset, MatchesStdStableSort) {
  std::mt19937 rng(7);
  for (size_t n : {0u, 1u, 2u, 31u, 32u, 33u, 64u, 65u, 100u, 1000u, 16384u}) {
    for (int spread : {1, 3, 50, 100000}) {
      std::vector<ParameterChange> changes(n);
      std::uniform_int_distribution<int32_t> offset(-spread, spread);
      for (size_t i = 0; i < n; ++i) changes[i] = {static_cast<uint32_t>(i), 0.5, offset(rng)};
      std::vector<ParameterChange> want = changes;
      std::stable_sort(want.begin(), want.end(),
                       [](auto& a, auto& b) { return a.SampleOffset < b.SampleOffset; });
      std::vector<ParameterChange> scratch(n);
      stableSortByOffset(changes, scratch);
      for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(changes[i].ParamID, want[i].ParamID) << "n " << n << " spread " << spread;
        ASSERT_EQ(changes[i].SampleOffset, want[i].SampleOffset);
      }
    }
  }
}

}  // namespace
}  // namespace kestle::process
