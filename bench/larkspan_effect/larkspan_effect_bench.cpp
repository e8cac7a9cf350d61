// Cost of ProcessAudio per stereo frame at 48 kHz in 512-frame blocks, next to a bare loop of the
// same arithmetic written inline, in the same run; the reporter prints their ratio.
//
// A shared machine's speed drifts by up to 2x with other work, over milliseconds to seconds.
// Timing one benchmark after the other let the drift decide the ratio, so BM_Alternating times
// both block for block, and the separate benchmarks run short repetitions shuffled together.
// Instruction counts are independent of load: valgrind --tool=callgrind on this binary with
// --benchmark_filter=Alternating, then compare the inclusive counts of run() of both classes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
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

// A processor at 48 kHz with the default delay, 50 % dry and 100 % wet.
std::unique_ptr<larkspan::processor> tuned() {
  auto p = std::make_unique<larkspan::processor>(false);
  p->controls()[larkspan::kDryMix]->SetNormalized(0.5);
  if (p->Initialize(kRate, kBlock)) throw std::runtime_error("initialize failed");
  return p;
}

// One block through the processor as a host calls it.
class effectBlocks {
 public:
  effectBlocks() : p_(tuned()) {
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

  const std::vector<float>& out0() const { return out0_; }
  const std::vector<float>& out1() const { return out1_; }

 private:
  std::unique_ptr<larkspan::processor> p_;
  std::vector<float> in0_ = noise(1), in1_ = noise(2), out0_ = std::vector<float>(kBlock),
                     out1_ = std::vector<float>(kBlock);
  std::unique_ptr<kestle::process::Context> ctx_;
};

// The same work without the framework: ring write and read, the two allpass steps in the
// section's order, the mix in double with one rounding, the subnormal flush. Coefficients and
// gains are the tuned processor's, read from members so that the compiler cannot fold them:
// with GCC 12, Google Benchmark 1.7's DoNotOptimize(double&) drops the store that initializes
// such a local, and the loop multiplied by whatever the stack held.
class bareBlocks {
 public:
  bareBlocks() {
    const std::unique_ptr<larkspan::processor> p = tuned();
    const kestle::dsp::Section& s = p->delay().allpass[0];
    b0_ = s.B0, b1_ = s.B1, b2_ = s.B2, a1_ = s.A1, a2_ = s.A2;
    dry_ = larkspan::mixGain(*p->controls()[larkspan::kDryMix]);
    wet_ = larkspan::mixGain(*p->controls()[larkspan::kWetMix]);
    length_ = p->delay().length;
    ring_.resize(p->delay().ring.size());
  }

  [[gnu::noinline]] void run() {
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_, wet = wet_, dry = dry_;
    const auto flush = [](float v) {
      return v != 0 && std::abs(static_cast<double>(v)) < 0x1p-126 ? 0.0f : v;
    };
    double d0l = d0l_, d1l = d1l_, d0r = d0r_, d1r = d1r_;
    int64_t pos = pos_;
    for (size_t i = 0; i < kBlock; ++i) {
      const float l = in0_[i], r = in1_[i];
      ring_[pos] = {l, r};
      if (++pos == length_) pos = 0;
      const double ul = ring_[pos][0], ur = ring_[pos][1];
      const double yl = b0 * ul + d0l;
      d0l = (b1 * ul - a1 * yl) + d1l;
      d1l = b2 * ul - a2 * yl;
      const double yr = b0 * ur + d0r;
      d0r = (b1 * ur - a1 * yr) + d1r;
      d1r = b2 * ur - a2 * yr;
      out0_[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yl)) * wet +
                                          static_cast<double>(l) * dry));
      out1_[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yr)) * wet +
                                          static_cast<double>(r) * dry));
    }
    d0l_ = d0l, d1l_ = d1l, d0r_ = d0r, d1r_ = d1r;
    pos_ = pos;
    benchmark::DoNotOptimize(out0_.data());
    benchmark::DoNotOptimize(out1_.data());
    benchmark::ClobberMemory();
  }

  const std::vector<float>& out0() const { return out0_; }
  const std::vector<float>& out1() const { return out1_; }

 private:
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, wet_ = 0, dry_ = 0;
  int64_t length_ = 0;
  std::vector<std::array<float, 2>> ring_;
  double d0l_ = 0, d1l_ = 0, d0r_ = 0, d1r_ = 0;
  int64_t pos_ = 0;
  std::vector<float> in0_ = noise(1), in1_ = noise(2), out0_ = std::vector<float>(kBlock),
                     out1_ = std::vector<float>(kBlock);
};

// The bare loop is only a yardstick while it computes what ProcessAudio does: the same output
// bits for the first blocks, past the first trip round the delay window.
bool sameWork(effectBlocks& effect, bareBlocks& bare) {
  for (int block = 0; block < 4; ++block) {
    effect.run();
    bare.run();
    if (std::memcmp(effect.out0().data(), bare.out0().data(), kBlock * sizeof(float)) != 0 ||
        std::memcmp(effect.out1().data(), bare.out1().data(), kBlock * sizeof(float)) != 0) {
      return false;
    }
  }
  return true;
}

benchmark::Counter perFrame() {
  return benchmark::Counter(
      static_cast<double>(kBlock),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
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

// Both loops block for block, each timed on its own, taking turns at going first: a disturbance
// slows both alike. The clock reads cost both the same few tens of nanoseconds.
void BM_Alternating(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  effectBlocks effect;
  bareBlocks bare;
  if (!sameWork(effect, bare)) {
    state.SkipWithError("the bare loop computes something else than ProcessAudio");
    return;
  }
  clock::duration effectTime{}, bareTime{};
  bool effectFirst = true;
  for (auto _ : state) {
    const clock::time_point t0 = clock::now();
    effectFirst ? effect.run() : bare.run();
    const clock::time_point t1 = clock::now();
    effectFirst ? bare.run() : effect.run();
    const clock::time_point t2 = clock::now();
    effectTime += effectFirst ? t1 - t0 : t2 - t1;
    bareTime += effectFirst ? t2 - t1 : t1 - t0;
    effectFirst = !effectFirst;
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  const double effectNs = std::chrono::duration<double, std::nano>(effectTime).count();
  const double bareNs = std::chrono::duration<double, std::nano>(bareTime).count();
  state.counters["effect_ns/frame"] = effectNs / frames;
  state.counters["bare_ns/frame"] = bareNs / frames;
  state.counters["ratio"] = effectNs / bareNs;
}
BENCHMARK(BM_Alternating)
    ->Repetitions(15)
    ->MinTime(0.1)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", fastest);

// The console report, then ProcessAudio's time over the bare loop's: block for block (the median
// over the repetitions of BM_Alternating), and from the fastest repetitions of the separate
// benchmarks.
class ratioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Iteration) {
        if (!fastest_.count(name)) fastest_[name] = run.GetAdjustedCPUTime();
        if (run.counters.count("ratio") && !alternating_) alternating_ = run.counters.at("ratio");
      } else if (run.aggregate_name == "min") {
        fastest_[name] = run.GetAdjustedCPUTime();
      } else if (run.aggregate_name == "median" && run.counters.count("ratio")) {
        alternating_ = run.counters.at("ratio");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (alternating_) {
      std::cout << "ProcessAudio / bare loop, block for block: " << alternating_
                << "x (target 1.10x)\n";
    }
    if (fastest_.count("BM_ProcessAudio") && fastest_.count("BM_BareLoop") &&
        fastest_["BM_BareLoop"] > 0) {
      std::cout << "ProcessAudio / bare loop, fastest repetitions: "
                << fastest_["BM_ProcessAudio"] / fastest_["BM_BareLoop"] << "x\n";
    }
  }

 private:
  std::map<std::string, double> fastest_;
  double alternating_ = 0;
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
