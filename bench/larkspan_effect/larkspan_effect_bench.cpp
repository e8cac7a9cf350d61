// Cost of ProcessAudio per stereo frame at 48 kHz in 512-frame blocks, next to a bare loop of the
// same arithmetic written inline, in the same run; the reporter prints their ratio.
//
// A shared machine's speed drifts by up to 2x with other work, over milliseconds to seconds.
// Timing one benchmark after the other let the drift decide the ratio, so BM_Alternating times
// both block for block, and the separate benchmarks run short repetitions shuffled together.
// Instruction counts are independent of load: valgrind --tool=callgrind on this binary with
// --benchmark_filter=Alternating, then compare the inclusive counts of effectBlocks::run and
// bareDelay::run.
#include <benchmark/benchmark.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/alternating.h"
#include "bench/common/bare_delay.h"
#include "framework/process/context.h"
#include "plugins/larkspan/processor.h"

namespace {

using kestle::bench::bareDelay;
using kestle::bench::fastest;
using kestle::bench::noise;

constexpr size_t kBlock = 512;
constexpr double kRate = 48000;

// One block through the processor as a host calls it.
class effectBlocks {
 public:
  effectBlocks() : p_(kestle::bench::tunedProcessor(kRate, kBlock)) {
    ctx_ = kestle::process::NewContext(kBlock, p_->GetParameters());
    ctx_->Input = {in0_, in1_};
    ctx_->Output = {out0_, out1_};
  }

  [[gnu::noinline]] void run() {
    p_->ProcessAudio(*ctx_);
    benchmark::DoNotOptimize(out0_.data());
    benchmark::DoNotOptimize(out1_.data());
    benchmark::ClobberMemory();
  }

  const float* out0() const { return out0_.data(); }
  const float* out1() const { return out1_.data(); }

 private:
  std::unique_ptr<larkspan::processor> p_;
  std::vector<float> in0_ = noise(1, kBlock), in1_ = noise(2, kBlock),
                     out0_ = std::vector<float>(kBlock), out1_ = std::vector<float>(kBlock);
  std::unique_ptr<kestle::process::Context> ctx_;
};

// The bare loop with the coefficients and gains of a processor tuned like effectBlocks'.
class bareBlocks : public bareDelay {
 public:
  explicit bareBlocks(stepping steps = stepping::scalar)
      : bareDelay(*kestle::bench::tunedProcessor(kRate, kBlock), kBlock, steps) {}
};

benchmark::Counter perFrame() {
  return benchmark::Counter(
      static_cast<double>(kBlock),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Many short repetitions, shuffled with the other benchmark's (main turns random interleaving
// on); the fastest of them is the least disturbed.
void shuffled(benchmark::internal::Benchmark* b) {
  b->Repetitions(60)->MinTime(0.01)->ReportAggregatesOnly(true)->ComputeStatistics("min", fastest);
}

template <class Blocks>
void timeBlocks(benchmark::State& state) {
  Blocks blocks;
  for (auto _ : state) blocks.run();
  state.counters["time/frame"] = perFrame();
}

void BM_ProcessAudio(benchmark::State& state) {
  timeBlocks<effectBlocks>(state);
}
BENCHMARK(BM_ProcessAudio)->Apply(shuffled);

void BM_BareLoop(benchmark::State& state) {
  timeBlocks<bareBlocks>(state);
}
BENCHMARK(BM_BareLoop)->Apply(shuffled);

// Both loops block for block, each timed on its own, taking turns at going first. range(0): the
// bare loop's stepping, 0 scalar, 1 two lanes as the effect's delay line steps.
void BM_Alternating(benchmark::State& state) {
  effectBlocks effect;
  bareBlocks bare(state.range(0) ? bareDelay::stepping::lanes : bareDelay::stepping::scalar);
  if (!kestle::bench::sameWork(effect, bare)) {
    state.SkipWithError("the bare loop computes something else than ProcessAudio");
    return;
  }
  kestle::bench::alternate(state, effect, bare, 1, kBlock);
}
BENCHMARK(BM_Alternating)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(15)
    ->MinTime(0.1)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", fastest)
    ->ComputeStatistics("max", kestle::bench::slowest);

// The console report, then ProcessAudio's time over the bare loop's: block for block (the median
// over the repetitions of BM_Alternating, with the smallest and the largest), and from the
// fastest repetitions of the separate benchmarks (scalar bare loop).
class ratioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration) {
        if (!fastest_.count(name)) fastest_[name] = run.GetAdjustedCPUTime();
        if (run.counters.count("ratio") && !alternating_[run.run_name.args].count("median")) {
          alternating_[run.run_name.args]["median"] = run.counters.at("ratio");
        }
      } else if (run.counters.count("ratio")) {
        alternating_[run.run_name.args][run.aggregate_name] = run.counters.at("ratio");
      } else if (run.aggregate_name == "min") {
        fastest_[name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (auto& [args, s] : alternating_) {
      std::cout << "ProcessAudio / bare loop " << (args == "1" ? "stepping two lanes" : "scalar")
                << ", block for block: " << s["median"] << "x";
      if (s.count("min") && s.count("max")) {
        std::cout << " (repetitions " << s["min"] << "x to " << s["max"] << "x)";
      }
      std::cout << " (target 1.10x)\n";
    }
    if (fastest_.count("BM_ProcessAudio") && fastest_.count("BM_BareLoop") &&
        fastest_["BM_BareLoop"] > 0) {
      std::cout << "ProcessAudio / bare loop, fastest repetitions: "
                << fastest_["BM_ProcessAudio"] / fastest_["BM_BareLoop"] << "x\n";
    }
  }

 private:
  std::map<std::string, double> fastest_;
  // By the bare loop's stepping: median, min and max of the ratio over the repetitions.
  std::map<std::string, std::map<std::string, double>> alternating_;
};

}  // namespace

int main(int argc, char** argv) {
  // A default only: a later --benchmark_enable_random_interleaving on the command line wins.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ratioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
