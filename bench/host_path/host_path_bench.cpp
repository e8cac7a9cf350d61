// Cost per stereo frame at 48 kHz of the whole host → module path — the built bundle loaded with
// the dynamic loader, host-side buffers and parameter changes — next to the bare delay loop in
// the same run. The reporter prints each path's time over the bare loop's at the same block size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hosting/module.h"
#include "hosting/parameter_changes.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "support/md5.h"

namespace {

using namespace Steinberg;

constexpr double kRate = 48000;
constexpr int32_t kMaxBlock = 512;

std::vector<float> noise(unsigned seed, size_t n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

// The fastest repetition: on a shared machine the others mostly measure the neighbours.
double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

benchmark::Counter perFrame(int64_t frames) {
  return benchmark::Counter(
      static_cast<double>(frames),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The delay at its defaults with Dry Mix at 50 %, the effect's own arithmetic without the
// framework: ring write and read, the allpass section's transposed-form step with all five
// coefficients, the mix in double with one rounding, the subnormal flush.
void BM_BareLoop(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  const double d = kRate * static_cast<double>(static_cast<float>(0.0001 * 100.0));
  const int64_t length = static_cast<int64_t>(std::nearbyint(d + 0.50000001));
  const double c = 0.5 * static_cast<double>(static_cast<float>(static_cast<double>(length) - d));
  double b0 = c, b1 = 1, b2 = 0, a1 = c, a2 = 0, wet = 1, dry = 0.5;
  // Kept opaque, as the effect's coefficients are to the compiler.
  for (double* v : {&b0, &b1, &b2, &a1, &a2, &wet, &dry}) benchmark::DoNotOptimize(*v);
  std::vector<std::array<float, 2>> ring(4802);
  double d0l = 0, d1l = 0, d0r = 0, d1r = 0;
  int64_t pos = 0;
  std::vector<float> in0 = noise(1, block), in1 = noise(2, block), out0(block), out1(block);
  const auto flush = [](float v) {
    return v != 0 && std::abs(static_cast<double>(v)) < 0x1p-126 ? 0.0f : v;
  };
  for (auto _ : state) {
    // Register copies: the effect keeps its coefficients and state in registers for a block too.
    const double B0 = b0, B1 = b1, B2 = b2, A1 = a1, A2 = a2, W = wet, D = dry;
    for (size_t i = 0; i < block; ++i) {
      const float l = in0[i], r = in1[i];
      ring[static_cast<size_t>(pos)] = {l, r};
      if (++pos == length) pos = 0;
      const double ul = ring[static_cast<size_t>(pos)][0], ur = ring[static_cast<size_t>(pos)][1];
      const double yl = B0 * ul + d0l;
      d0l = (B1 * ul - A1 * yl) + d1l;
      d1l = B2 * ul - A2 * yl;
      const double yr = B0 * ur + d0r;
      d0r = (B1 * ur - A1 * yr) + d1r;
      d1r = B2 * ur - A2 * yr;
      out0[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yl)) * W +
                                         static_cast<double>(l) * D));
      out1[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yr)) * W +
                                         static_cast<double>(r) * D));
    }
    benchmark::DoNotOptimize(out0.data());
    benchmark::DoNotOptimize(out1.data());
    benchmark::ClobberMemory();
  }
  state.counters["time/frame"] = perFrame(static_cast<int64_t>(block));
}
BENCHMARK(BM_BareLoop)
    ->Arg(512)
    ->Arg(32)
    ->MinTime(0.1)
    ->Repetitions(21)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

// The bundle, one instance set up at 48 kHz and processing. Loaded once for the whole run.
struct Host {
  Host() {
    auto loaded = kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
    if (!loaded.ok()) {
      error = loaded.error().message();
      return;
    }
    module = std::move(*loaded);
    std::array<uint8_t, 16> cid = kestle::md5("example.pelmark.larkspan.headless");
    cid[6] = (cid[6] & 0x0F) | 0x40;
    cid[8] = (cid[8] & 0x3F) | 0x80;
    auto created = kestle::hosting::PluginInstance::create(
        module->factory(), reinterpret_cast<const char*>(cid.data()), nullptr);
    if (!created.ok()) {
      error = created.error().message();
      return;
    }
    instance = std::move(*created);
    Vst::ProcessSetup setup = kestle::hosting::processSetup(kRate, kMaxBlock);
    if (instance->processor()->setupProcessing(setup) != kResultOk ||
        instance->component()->setActive(true) != kResultOk ||
        instance->processor()->setProcessing(true) != kResultOk) {
      error = "processing set-up refused";
    }
    instance->controller()->setParamNormalized(1, 0.5);
  }

  std::unique_ptr<kestle::hosting::Module> module;
  std::unique_ptr<kestle::hosting::PluginInstance> instance;
  std::string error;
};

Host& host() {
  static Host h;
  return h;
}

// range(0): block size; range(1): automation points per block on each of Dry Mix and Wet Mix.
void BM_HostPath(benchmark::State& state) {
  Host& h = host();
  if (!h.error.empty()) {
    state.SkipWithError(h.error.c_str());
    return;
  }
  const int32_t block = static_cast<int32_t>(state.range(0));
  const int32_t points = static_cast<int32_t>(state.range(1));
  kestle::hosting::ProcessBlock buffers(kMaxBlock, kRate);
  kestle::hosting::ParameterChanges changes(4, 64);
  const std::vector<float> in0 = noise(1, kMaxBlock), in1 = noise(2, kMaxBlock);
  std::copy(in0.begin(), in0.end(), buffers.input(0));
  std::copy(in1.begin(), in1.end(), buffers.input(1));
  Vst::IAudioProcessor* processor = h.instance->processor();
  // The host fills its queues once; the module only reads them, so every block sees the same.
  for (int32_t p = 0; p < points; ++p) {
    changes.add(1, p * block / points, 0.5 + 0.01 * p);
    changes.add(2, p * block / points + 3, 1.0 - 0.01 * p);
  }
  for (auto _ : state) {
    processor->process(buffers.data(block, points ? &changes : nullptr));
    benchmark::DoNotOptimize(buffers.output(0));
    benchmark::ClobberMemory();
  }
  state.counters["time/frame"] = perFrame(block);
}
BENCHMARK(BM_HostPath)
    ->Args({512, 0})
    ->Args({32, 0})
    ->Args({512, 8})
    ->Args({512, 16})
    ->MinTime(0.1)
    ->Repetitions(21)
    ->ComputeStatistics("min", fastest)
    ->ReportAggregatesOnly(true);

// The console report, then each host path's time over the bare loop's at its block size
// (fastest repetitions).
class ratioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        cpu_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    struct Ratio {
      const char* label;
      const char* path;
      const char* bare;
      double target;
    } ratios[] = {
        {"512 frames, no automation", "BM_HostPath/512/0", "BM_BareLoop/512", 1.15},
        {"32 frames, no automation", "BM_HostPath/32/0", "BM_BareLoop/32", 1.5},
        {"512 frames, 16 points on two parameters", "BM_HostPath/512/8", "BM_BareLoop/512", 1.5},
        {"512 frames, 16 points on each of two", "BM_HostPath/512/16", "BM_BareLoop/512", 1.5},
    };
    for (const Ratio& r : ratios) {
      if (!cpu_.count(r.path) || !cpu_.count(r.bare) || cpu_[r.bare] <= 0) continue;
      std::cout << "host path / bare loop, " << r.label << ": " << cpu_[r.path] / cpu_[r.bare]
                << "x (target " << r.target << "x)\n";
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
