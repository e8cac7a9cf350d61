// Cost per stereo frame at 48 kHz of the whole host → module path — the built bundle loaded with
// the dynamic loader, host-side buffers and parameter changes — next to the bare delay loop at the
// same block size, the two timed in turns in the same run; the reporter prints their ratios.
//
// Two host shapes. The steady host hands over the same buffers and nothing else every block. The
// moving host does what hosts that play from a file or a ring do: its input pointers move through
// one long buffer every block, it passes a playing context with a valid tempo whose project time
// advances, empty input and output event lists and an output parameter-changes object. The
// moving host also drives a pass-through module built on the framework, without DSP, so that
// the framework's own cost per block is a number of its own.
//
// Instruction counts are independent of load: valgrind --tool=callgrind on this binary with a
// --benchmark_filter, then compare the inclusive counts of hostBlocks::run and bareDelay::run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/alternating.h"
#include "bench/common/bare_delay.h"
#include "hosting/event_list.h"
#include "hosting/module.h"
#include "hosting/parameter_changes.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "tests/common/larkspan_class_ids.h"

namespace {

using namespace Steinberg;
using kestle::bench::bareDelay;

constexpr double kRate = 48000;
constexpr int32_t kMaxBlock = 512;
// Frames per turn of the alternation: a few microseconds of work on either side.
constexpr int32_t kTurnFrames = 4096;

// The most notes a block of the crowded rows carries.
constexpr int32_t kMaxNotes = 20000;

constexpr Vst::ParamID kDryMixID = 1;
constexpr Vst::ParamID kWetMixID = 2;

// A bundle, loaded once for the whole run.
struct loadedModule {
  explicit loadedModule(const char* path) {
    auto loaded = kestle::hosting::Module::load(path);
    if (loaded.ok()) {
      module = std::move(*loaded);
    } else {
      error = loaded.error().message();
    }
  }
  std::unique_ptr<kestle::hosting::Module> module;
  std::string error;
};

loadedModule& larkspanBundle() {
  static loadedModule m(KESTLE_LARKSPAN_BUNDLE);
  return m;
}

loadedModule& passThroughBundle() {
  static loadedModule m(KESTLE_PASS_THROUGH_BUNDLE);
  return m;
}

// The moving host's records: its input channels point into one long buffer and move on by the
// block's length with every block, wrapping round; the buffer repeats the bare loop's input block,
// so every block still reads the same samples. The context plays at 120 beats per minute and its
// project time advances; the event lists are empty, the output list is emptied and the output
// changes are cleared after every block, as a host does.
class movingHostBlock {
 public:
  static constexpr int kChannels = 2;

  movingHostBlock(int32_t block, const std::vector<float>& in0, const std::vector<float>& in1)
      : block_(block), span_(kSpanFrames / block * block) {
    const std::vector<float>* in[] = {&in0, &in1};
    for (int c = 0; c < kChannels; ++c) {
      long_[c].resize(static_cast<size_t>(span_));
      for (int32_t i = 0; i < span_; ++i)
        long_[c][static_cast<size_t>(i)] = (*in[c])[size_t(i % block)];
      out_[c].assign(static_cast<size_t>(block), 0.0f);
      outPointers_[c] = out_[c].data();
    }
    inBus_.numChannels = outBus_.numChannels = kChannels;
    inBus_.channelBuffers32 = inPointers_.data();
    outBus_.channelBuffers32 = outPointers_.data();
    context_.sampleRate = kRate;
    context_.tempo = 120;
    context_.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                     Vst::ProcessContext::kProjectTimeMusicValid;
    data_.processMode = Vst::kRealtime;
    data_.symbolicSampleSize = Vst::kSample32;
    data_.numInputs = data_.numOutputs = 1;
    data_.inputs = &inBus_;
    data_.outputs = &outBus_;
    data_.inputEvents = &inEvents_;
    data_.outputEvents = &outEvents_;
    data_.outputParameterChanges = &outChanges_;
    data_.processContext = &context_;
  }

  // The records of the next block, carrying changes (may be null).
  Vst::ProcessData& next(Vst::IParameterChanges* changes) {
    for (int c = 0; c < kChannels; ++c) inPointers_[c] = long_[c].data() + offset_;
    // The span is whole blocks: a compare wraps it, as a host's ring does, without a division.
    offset_ += block_;
    if (offset_ == span_) offset_ = 0;
    context_.projectTimeSamples = position_;
    context_.projectTimeMusic = static_cast<double>(position_) / (kRate / 2);
    position_ += block_;
    data_.numSamples = block_;
    data_.inputParameterChanges = changes;
    return data_;
  }
  // What a host does after the block: take the output lists and ready them for the next.
  void done() {
    outEvents_.clear();
    outChanges_.clear();
  }

  const float* output(int c) const { return out_[c].data(); }

 private:
  static constexpr int32_t kSpanFrames = 1 << 15;
  int32_t block_, span_;
  std::array<std::vector<float>, kChannels> long_, out_;
  std::array<float*, kChannels> inPointers_{}, outPointers_{};
  Vst::AudioBusBuffers inBus_{}, outBus_{};
  Vst::ProcessContext context_{};
  kestle::hosting::EventList inEvents_{1}, outEvents_{64};
  kestle::hosting::ParameterChanges outChanges_{4, 8};
  Vst::ProcessData data_{};
  int32_t offset_ = 0;
  int64_t position_ = 0;
};

enum class hostShape { steady, moving };

// A fresh instance of the module's first class (the headless one for Larkspan) at 48 kHz with
// Dry Mix at 50 %, processing, fed the bare loop's input block after block. Fresh for every
// benchmark run, so that no run inherits the parameter values or the audio another one left
// behind.
class hostBlocks {
 public:
  hostBlocks(const bareDelay& bare, hostShape shape = hostShape::steady,
             loadedModule& m = larkspanBundle())
      : block_(static_cast<int32_t>(bare.block())) {
    if (!m.module) {
      error_ = m.error;
      return;
    }
    if (shape == hostShape::moving) {
      moving_ = std::make_unique<movingHostBlock>(block_, bare.in0(), bare.in1());
    }
    PClassInfo first{};
    if (&m == &larkspanBundle()) {
      std::copy_n(kestle::testing::kQuillonHeadlessClassID.begin(), 16, first.cid);
    } else if (m.module->factory()->getClassInfo(0, &first) != kResultOk) {
      error_ = "the module has no class";
      return;
    }
    auto created = kestle::hosting::PluginInstance::create(m.module->factory(), first.cid, nullptr);
    if (!created.ok()) {
      error_ = created.error().message();
      return;
    }
    instance_ = std::move(*created);
    processor_ = instance_->processor();
    Vst::ProcessSetup setup = kestle::hosting::processSetup(kRate, kMaxBlock);
    if (instance_->controller()->setParamNormalized(kDryMixID, 0.5) != kResultOk ||
        processor_->setupProcessing(setup) != kResultOk ||
        instance_->component()->setActive(true) != kResultOk ||
        processor_->setProcessing(true) != kResultOk) {
      error_ = "processing set-up refused";
      return;
    }
    std::copy(bare.in0().begin(), bare.in0().end(), buffers_.input(0));
    std::copy(bare.in1().begin(), bare.in1().end(), buffers_.input(1));
  }

  ~hostBlocks() {
    if (!processor_) return;
    processor_->setProcessing(false);
    instance_->component()->setActive(false);
  }
  hostBlocks(const hostBlocks&) = delete;
  hostBlocks& operator=(const hostBlocks&) = delete;

  // From now on every block carries `points` points on each of Dry Mix and Wet Mix at distinct
  // offsets. The host fills its queues once; the module only reads them, so every block sees the
  // same changes.
  void automate(int32_t points) {
    changes_.clear();
    for (int32_t p = 0; p < points; ++p) {
      changes_.add(kDryMixID, p * block_ / points, 0.5 + 0.01 * p);
      changes_.add(kWetMixID, p * block_ / points + 3, 1.0 - 0.01 * p);
    }
    queues_ = points ? &changes_ : nullptr;
  }

  // From now on every block carries `count` note-ons spread evenly over it, listed in offset
  // order or reversed.
  void notes(int32_t count, bool reversed) {
    events_.clear();
    for (int32_t i = 0; i < count; ++i) {
      const int32_t k = reversed ? count - 1 - i : i;
      Vst::Event e = kestle::hosting::noteOnEvent(static_cast<int32_t>(int64_t{k} * block_ / count),
                                                  0, static_cast<int16_t>(k % 128), 0.5f);
      events_.addEvent(e);
    }
    inputEvents_ = count ? &events_ : nullptr;
  }

  [[gnu::noinline]] void run() {
    if (moving_) {
      processor_->process(moving_->next(queues_));
      moving_->done();
    } else {
      processor_->process(buffers_.data(block_, queues_, inputEvents_));
    }
    benchmark::DoNotOptimize(out0());
    benchmark::DoNotOptimize(out1());
    benchmark::ClobberMemory();
  }

  const std::string& error() const { return error_; }
  const float* out0() { return moving_ ? moving_->output(0) : buffers_.output(0); }
  const float* out1() { return moving_ ? moving_->output(1) : buffers_.output(1); }

 private:
  int32_t block_;
  std::unique_ptr<movingHostBlock> moving_;
  std::unique_ptr<kestle::hosting::PluginInstance> instance_;
  Vst::IAudioProcessor* processor_ = nullptr;
  kestle::hosting::ProcessBlock buffers_{kMaxBlock, kRate};
  kestle::hosting::ParameterChanges changes_{4, 64};
  Vst::IParameterChanges* queues_ = nullptr;
  kestle::hosting::EventList events_{kMaxNotes};
  Vst::IEventList* inputEvents_ = nullptr;
  std::string error_;
};

// The bare loop a row's range(2) names, at `block` frames: 0 scalar with the effect's flush,
// 1 stepping two lanes as the effect does, 2 scalar with the compare flush that the targets of
// the earlier rounds were measured against.
enum yardstick : int64_t { kScalar = 0, kLanes = 1, kScalarComparing = 2 };

bareDelay yardstickLoop(int64_t which, size_t block) {
  const auto processor = kestle::bench::tunedProcessor(kRate, kMaxBlock);
  return bareDelay(*processor, block,
                   which == kLanes ? bareDelay::stepping::lanes : bareDelay::stepping::scalar,
                   which == kScalarComparing ? bareDelay::flushing::compare
                                             : bareDelay::flushing::bits);
}

// range(0): block size; range(1): automation points per block on EACH of Dry Mix and Wet Mix;
// range(2): the bare loop (yardstickLoop). The bare loop runs at the same block size, and first
// has to give the bundle's output bits while the blocks carry no automation.
void BM_HostPath(benchmark::State& state) {
  const size_t block = static_cast<size_t>(state.range(0));
  bareDelay bare = yardstickLoop(state.range(2), block);
  hostBlocks host(bare);
  if (!host.error().empty()) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  if (!kestle::bench::sameWork(host, bare)) {
    state.SkipWithError("the bare loop computes something else than the bundle");
    return;
  }
  host.automate(static_cast<int32_t>(state.range(1)));
  const int blocks = std::max(1, kTurnFrames / static_cast<int>(block));
  kestle::bench::alternate(state, host, bare, blocks, block);
}
BENCHMARK(BM_HostPath)
    ->ArgsProduct({{512}, {0, 8, 16}, {kScalar, kLanes, kScalarComparing}})
    ->ArgsProduct({{32, 8, 1}, {0}, {kScalar, kLanes, kScalarComparing}})
    ->MinTime(0.1)
    ->Repetitions(15)
    ->ComputeStatistics("min", kestle::bench::fastest)
    ->ComputeStatistics("max", kestle::bench::slowest)
    ->ReportAggregatesOnly(true);

// The moving host over a module's first class, at range(0) frames with range(1) points on each
// of Dry and Wet Mix, against the scalar bare loop range(2) names (yardstickLoop). The effect
// first has to give the bare loop's output bits; the pass-through module, which copies its input,
// warms up instead.
void movingHostPath(benchmark::State& state, loadedModule& module, bool computesTheDelay) {
  const size_t block = static_cast<size_t>(state.range(0));
  bareDelay bare = yardstickLoop(state.range(2), block);
  hostBlocks host(bare, hostShape::moving, module);
  if (!host.error().empty()) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  if (computesTheDelay && !kestle::bench::sameWork(host, bare)) {
    state.SkipWithError("the bare loop computes something else than the bundle");
    return;
  }
  if (!computesTheDelay) {
    for (int b = 0; b < 64; ++b) host.run();
  }
  host.automate(static_cast<int32_t>(state.range(1)));
  const int blocks = std::max(1, kTurnFrames / static_cast<int>(block));
  kestle::bench::alternate(state, host, bare, blocks, block);
}

void movingHostRows(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> loops) {
  b->ArgsProduct({{512}, {0, 8, 16}, loops})
      ->ArgsProduct({{32, 8, 1}, {0}, loops})
      ->MinTime(0.1)
      ->Repetitions(15)
      ->ComputeStatistics("min", kestle::bench::fastest)
      ->ComputeStatistics("max", kestle::bench::slowest)
      ->ReportAggregatesOnly(true);
}

void BM_MovingHostPath(benchmark::State& state) {
  movingHostPath(state, larkspanBundle(), true);
}
BENCHMARK(BM_MovingHostPath)->Apply([](benchmark::internal::Benchmark* b) {
  movingHostRows(b, {kScalar, kScalarComparing});
});

// Its fixed cost per block is the framework's own (the copy of a 1- or 32-frame block is a few
// nanoseconds of it); only its time per block is reported.
void BM_PassThroughPath(benchmark::State& state) {
  movingHostPath(state, passThroughBundle(), false);
}
BENCHMARK(BM_PassThroughPath)->Apply([](benchmark::internal::Benchmark* b) {
  movingHostRows(b, {kScalar});
});

// range(0): notes in each 512-frame block, range(1): 1 when listed in reverse offset order; the
// blocks also carry 8 points on each of Dry and Wet Mix, so the notes are published chunk by
// chunk. Reported: time per block against the block's budget, its length at 48 kHz.
void BM_CrowdedNotes(benchmark::State& state) {
  bareDelay bare(*kestle::bench::tunedProcessor(kRate, kMaxBlock), kMaxBlock);
  hostBlocks host(bare);
  if (!host.error().empty()) {
    state.SkipWithError(host.error().c_str());
    return;
  }
  host.automate(8);
  host.notes(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) host.run();
  state.counters["ms/block"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdedNotes)
    ->ArgsProduct({{300, 5000, 20000}, {0, 1}})
    ->MinTime(0.1)
    ->Repetitions(5)
    ->ComputeStatistics("min", kestle::bench::fastest)
    ->ReportAggregatesOnly(true);

// The console report, then each host path's time over the bare loop's (the median over the
// repetitions, with the smallest and the largest), and the host path's fixed cost per block next
// to the bare loop's cost per frame, both medians of the same run, against each bare loop. The
// ratio targets were set against the scalar loop with the compare flush; the same targets are
// shown against the loop with the effect's flush, which measures the framework's cost alone.
// 1-frame blocks have no ratio target: their row shows the fixed cost, and the moving host's
// time per block is set against its own target.
class ratioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate) continue;
      const std::string path = run.run_name.function_name + "/" + run.run_name.args;
      for (const char* counter :
           {"ratio", "fixed_ns/block", "measured_ns/block", "bare_ns/frame", "ms/block"}) {
        if (run.counters.count(counter)) {
          counters_[path][counter][run.aggregate_name] = run.counters.at(counter);
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double budgetMs = kMaxBlock / kRate * 1e3;
    for (const char* order : {"/0", "/1"}) {
      for (int notes : {300, 5000, 20000}) {
        const std::string path = "BM_CrowdedNotes/" + std::to_string(notes) + order;
        if (!counters_.count(path)) continue;
        std::cout << notes << (order[1] == '1' ? " reversed" : " in order")
                  << " notes per 512-frame block: " << counters_[path]["ms/block"]["min"]
                  << " ms per block at the fastest (median "
                  << counters_[path]["ms/block"]["median"] << " ms); budget " << budgetMs
                  << " ms\n";
      }
    }
    struct Row {
      const char* label;
      const char* path;
      double target;  // 0: none
    } rows[] = {
        {"512 frames, no automation", "BM_HostPath/512/0", 1.0},
        {"32 frames, no automation", "BM_HostPath/32/0", 1.2},
        {"8 frames, no automation", "BM_HostPath/8/0", 1.6},
        {"1 frame, no automation", "BM_HostPath/1/0", 0},
        {"512 frames, 16 points in all, 8 on each of Dry and Wet Mix", "BM_HostPath/512/8", 1.3},
        {"512 frames, 16 points on each of Dry and Wet Mix, 32 in all", "BM_HostPath/512/16", 1.5},
    };
    const std::pair<const char*, const char*> loops[] = {
        {"/0", "the scalar bare loop with the effect's flush"},
        {"/1", "the bare loop stepping two lanes with the effect's flush"},
        {"/2", "the scalar bare loop with the compare flush the targets were set against"},
    };
    for (const auto& [loop, name] : loops) {
      std::cout << "Steady host, against " << name << ":\n";
      for (const Row& r : rows) print("host path", std::string(r.path) + loop, r.label, r.target);
    }
    const Row moving[] = {
        {"512 frames, no automation", "/512/0", 0.8},
        {"32 frames, no automation", "/32/0", 1.05},
        {"8 frames, no automation", "/8/0", 1.3},
        {"1 frame, no automation", "/1/0", 0},
        {"512 frames, 16 points in all, 8 on each of Dry and Wet Mix", "/512/8", 1.05},
        {"512 frames, 16 points on each of Dry and Wet Mix, 32 in all", "/512/16", 1.15},
    };
    for (const auto& [loop, name] : {loops[0], loops[2]}) {
      std::cout << "Moving host (moving input pointers, playing context, empty event lists, "
                   "output changes), against "
                << name << ":\n";
      for (const Row& r : moving) {
        print("host path", std::string("BM_MovingHostPath") + r.path + loop, r.label, r.target);
      }
    }
    // The 1-frame target is a time per block: about twice a minimal delay's through the same host.
    const std::string oneFrame = "BM_MovingHostPath/1/0/0";
    if (counters_.count(oneFrame)) {
      auto& c = counters_[oneFrame];
      std::cout << "Moving host, 1 frame: " << c["measured_ns/block"]["median"]
                << " ns per block in all (fastest " << c["measured_ns/block"]["min"]
                << "); target about 30 ns\n";
    }
    std::cout << "The same host over the pass-through module (the framework without DSP), time "
                 "per block:\n";
    for (const Row& r : moving) {
      const std::string path = std::string("BM_PassThroughPath") + r.path + "/0";
      if (!counters_.count(path)) continue;
      auto& c = counters_[path];
      std::cout << "pass-through, " << r.label << ": " << c["measured_ns/block"]["median"]
                << " ns per block (fastest " << c["measured_ns/block"]["min"] << "), bare loop "
                << c["bare_ns/frame"]["median"] << " ns per frame\n";
    }
  }

 private:
  void print(const char* what, const std::string& path, const char* label, double target) {
    if (!counters_.count(path)) return;
    auto& c = counters_[path];
    std::cout << what << " / bare loop, " << label << ": " << c["ratio"]["median"]
              << "x (repetitions " << c["ratio"]["min"] << "x to " << c["ratio"]["max"] << "x";
    if (target > 0) std::cout << "; target " << target << "x";
    std::cout << "); fixed cost " << c["fixed_ns/block"]["median"] << " ns per block (fastest "
              << c["fixed_ns/block"]["min"] << "), bare loop " << c["bare_ns/frame"]["median"]
              << " ns per frame\n";
  }

  std::map<std::string, std::map<std::string, std::map<std::string, double>>> counters_;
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
