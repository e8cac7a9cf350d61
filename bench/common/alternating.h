// Two loops timed in turns, for a ratio that the machine's drifting speed leaves alone.
// Benchmarks only.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kestle::bench {

// A shared machine's speed drifts by up to 2x with other work, for milliseconds to seconds:
// timed one after the other, the drift decides the ratio. So each benchmark iteration runs a
// turn of `blocks` blocks of one loop, then a turn of the other, each timed on its own, the two
// taking turns at going first; a disturbance slows both alike. A turn should last microseconds,
// so that the clock reads (a few tens of nanoseconds, the same on both sides) stay small.
// Counters: measured_ns/frame, bare_ns/frame, their ratio, the measured path's time per block
// (measured_ns/block) and its fixed cost per block over the bare loop's (fixed_ns/block: the
// difference of the two, per block).
template <class Measured, class Bare>
void alternate(benchmark::State& state, Measured& measured, Bare& bare, int blocks,
               size_t framesPerBlock) {
  using clock = std::chrono::steady_clock;
  clock::duration measuredTime{}, bareTime{};
  const auto turn = [blocks](auto& loop) {
    const clock::time_point t0 = clock::now();
    for (int b = 0; b < blocks; ++b) loop.run();
    return clock::now() - t0;
  };
  bool measuredFirst = true;
  for (auto _ : state) {
    if (measuredFirst) {
      measuredTime += turn(measured);
      bareTime += turn(bare);
    } else {
      bareTime += turn(bare);
      measuredTime += turn(measured);
    }
    measuredFirst = !measuredFirst;
  }
  const double frames = static_cast<double>(state.iterations()) * blocks *
                        static_cast<double>(framesPerBlock);
  const double measuredNs = std::chrono::duration<double, std::nano>(measuredTime).count();
  const double bareNs = std::chrono::duration<double, std::nano>(bareTime).count();
  state.counters["measured_ns/frame"] = measuredNs / frames;
  state.counters["bare_ns/frame"] = bareNs / frames;
  state.counters["ratio"] = measuredNs / bareNs;
  state.counters["measured_ns/block"] =
      measuredNs / (static_cast<double>(state.iterations()) * blocks);
  state.counters["fixed_ns/block"] =
      (measuredNs - bareNs) / (static_cast<double>(state.iterations()) * blocks);
}

inline double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

inline double slowest(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

}  // namespace kestle::bench
