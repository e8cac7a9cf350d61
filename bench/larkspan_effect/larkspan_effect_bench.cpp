// Cost of ProcessAudio per stereo frame at 48 kHz in 512-frame blocks, next to a bare loop of the
// same arithmetic written inline, in the same run; the reporter prints their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "framework/process/context.h"
#include "plugins/larkspan/processor.h"

namespace {

constexpr size_t kBlock = 512;
constexpr double kRate = 48000;

std::vector<float> noise(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> v(kBlock);
  for (float& x : v) x = dist(rng);
  return v;
}

benchmark::Counter perFrame() {
  return benchmark::Counter(
      static_cast<double>(kBlock),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Many short repetitions: the fastest of them is the least disturbed by other work on the machine.
void repeated(benchmark::internal::Benchmark* b) {
  b->Repetitions(15)->MinTime(0.1)->ReportAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void BM_ProcessAudio(benchmark::State& state) {
  larkspan::processor p(false);
  p.controls()[larkspan::kDryMix]->SetNormalized(0.5);
  if (p.Initialize(kRate, kBlock)) state.SkipWithError("initialize failed");
  std::vector<float> in0 = noise(1), in1 = noise(2), out0(kBlock), out1(kBlock);
  auto ctx = kestle::process::NewContext(kBlock, p.GetParameters());
  ctx->Input = {in0, in1};
  ctx->Output = {out0, out1};
  for (auto _ : state) {
    p.ProcessAudio(*ctx);
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    benchmark::ClobberMemory();
  }
  state.counters["time/frame"] = perFrame();
}
BENCHMARK(BM_ProcessAudio)->Apply(repeated);

// The same work without the framework: ring write and read, the two allpass steps in the
// section's order, the mix in double with one rounding, the subnormal flush.
void BM_BareLoop(benchmark::State& state) {
  larkspan::processor tuning(false);
  if (tuning.Initialize(kRate, kBlock)) state.SkipWithError("initialize failed");
  const double c = tuning.delay().allpass[0].B0;
  const int64_t length = tuning.delay().length;
  double b0 = c, b1 = 1, b2 = 0, a1 = c, a2 = 0, wet = 1, dry = 0.5;
  benchmark::DoNotOptimize(b1);
  benchmark::DoNotOptimize(b2);
  benchmark::DoNotOptimize(a2);
  benchmark::DoNotOptimize(wet);
  benchmark::DoNotOptimize(dry);
  std::vector<std::array<float, 2>> ring(tuning.delay().ring.size());
  double d0l = 0, d1l = 0, d0r = 0, d1r = 0;
  int64_t pos = 0;
  std::vector<float> in0 = noise(1), in1 = noise(2), out0(kBlock), out1(kBlock);
  const auto flush = [](float v) {
    return v != 0 && std::abs(static_cast<double>(v)) < 0x1p-126 ? 0.0f : v;
  };
  for (auto _ : state) {
    for (size_t i = 0; i < kBlock; ++i) {
      const float l = in0[i], r = in1[i];
      ring[pos] = {l, r};
      if (++pos == length) pos = 0;
      const double ul = ring[pos][0], ur = ring[pos][1];
      const double yl = b0 * ul + d0l;
      d0l = (b1 * ul - a1 * yl) + d1l;
      d1l = b2 * ul - a2 * yl;
      const double yr = b0 * ur + d0r;
      d0r = (b1 * ur - a1 * yr) + d1r;
      d1r = b2 * ur - a2 * yr;
      out0[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yl)) * wet +
                                         static_cast<double>(l) * dry));
      out1[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yr)) * wet +
                                         static_cast<double>(r) * dry));
    }
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    benchmark::ClobberMemory();
  }
  state.counters["time/frame"] = perFrame();
}
BENCHMARK(BM_BareLoop)->Apply(repeated);

// The console report, then ProcessAudio's time over the bare loop's (the fastest repetitions).
class ratioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool min = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      if (min || (run.run_type == Run::RT_Iteration && !cpu_.count(run.run_name.function_name))) {
        cpu_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (cpu_.count("BM_ProcessAudio") && cpu_.count("BM_BareLoop") && cpu_["BM_BareLoop"] > 0) {
      std::cout << "ProcessAudio / bare loop: " << cpu_["BM_ProcessAudio"] / cpu_["BM_BareLoop"]
                << "x (target 1.10x)\n";
    }
  }

 private:
  std::map<std::string, double> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
