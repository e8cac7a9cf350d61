#include "framework/process/parameter_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace kestle::process {
namespace {

// Against the library's stable sort, over sizes around the merge sort's run boundaries, offsets
// with many ties, so any instability shows in the IDs, and the orders blocks bring: queue after
// queue each in order (as hosts send them), reversed, and runs that end in a tie.
TEST(StableSortByOffset, MatchesStdStableSort) {
  std::mt19937 rng(7);
  const std::function<int32_t(size_t i, size_t n, int spread)> patterns[] = {
      [&](size_t, size_t, int spread) {
        return std::uniform_int_distribution<int32_t>(-spread, spread)(rng);
      },
      [](size_t i, size_t n, int spread) {  // queues of 16 points, each in order
        return static_cast<int32_t>((i % 16) * static_cast<size_t>(spread) / 16 + i * 16 / n);
      },
      [](size_t i, size_t n, int spread) {  // two queues, the second offset by 3
        return static_cast<int32_t>((i % (n / 2 + 1)) * static_cast<size_t>(spread) +
                                    3 * (i > n / 2));
      },
      [](size_t i, size_t n, int) { return static_cast<int32_t>(n - i); },
      [](size_t i, size_t, int) { return static_cast<int32_t>(i / 3 % 2 ? i / 6 : 0); },
  };
  for (size_t n : {0u, 1u, 2u, 31u, 32u, 33u, 64u, 65u, 100u, 1000u, 16384u}) {
    for (int spread : {1, 3, 50, 100000})
      for (const auto& pattern : patterns) {
        std::vector<ParameterChange> changes(n);
        for (size_t i = 0; i < n; ++i) {
          changes[i] = {static_cast<uint32_t>(i), 0.5, pattern(i, n, spread)};
        }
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
