// How long the host's main thread spends in a final release while audio threads process other
// instances of the same module back to back: as many audio threads as the machine has cores, and
// twice that. Every block reads the module's handle table, so the released wrapper may only go
// once the blocks under way have ended; the release does not wait for that, it leaves the
// wrapper to the next moment outside every entry. The second benchmark times that grace period
// on the reclaimer alone.
//
// Each row reports the median, 99th percentile and maximum in milliseconds, and how many reached
// the 50 ms limit. The numbers depend on the machine's load: run it on a quiet machine, or run
// it several times and compare the spread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosting/module.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "support/reclaimer.h"
#include "tests/common/larkspan_class_ids.h"

namespace {

using namespace Steinberg;
using clock_type = std::chrono::steady_clock;

constexpr double kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr double kLimitMs = 50;

kestle::hosting::Module* bundle(std::string& error) {
  static auto loaded = kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  if (!loaded.ok()) {
    error = loaded.error().message();
    return nullptr;
  }
  return loaded->get();
}

// A headless instance, set up, active and processing; null when anything refused.
std::unique_ptr<kestle::hosting::PluginInstance> processingInstance(IPluginFactory* factory) {
  auto created = kestle::hosting::PluginInstance::create(
      factory, kestle::testing::cidArgument(kestle::testing::kQuillonHeadlessClassID), nullptr);
  if (!created.ok()) return nullptr;
  std::unique_ptr<kestle::hosting::PluginInstance> instance = std::move(*created);
  Vst::ProcessSetup setup = kestle::hosting::processSetup(kRate, kBlock, Vst::kRealtime);
  Vst::IAudioProcessor* processor = instance->processor();
  if (!processor || processor->setupProcessing(setup) != kResultOk ||
      instance->component()->setActive(true) != kResultOk ||
      processor->setProcessing(true) != kResultOk) {
    return nullptr;
  }
  return instance;
}

// One audio thread: its own instance, block after block with nothing in between.
class audioThread {
 public:
  audioThread(IPluginFactory* factory, std::atomic<bool>& stop, std::atomic<int>& ready)
      : instance_(processingInstance(factory)), thread_([this, &stop, &ready] {
          if (!instance_) {
            ready.fetch_add(1);
            return;
          }
          kestle::hosting::ProcessBlock block(kBlock, kRate);
          block.setProcessMode(Vst::kRealtime);
          Vst::IAudioProcessor* processor = instance_->processor();
          processor->process(block.data(kBlock));
          ready.fetch_add(1);
          while (!stop.load(std::memory_order_relaxed)) processor->process(block.data(kBlock));
        }) {}
  ~audioThread() {
    if (thread_.joinable()) thread_.join();
  }
  bool ok() const { return instance_ != nullptr; }
  void join() { thread_.join(); }

 private:
  std::unique_ptr<kestle::hosting::PluginInstance> instance_;
  std::thread thread_;
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

// range(0): audio threads per core. Every iteration creates an instance on the main thread,
// lets it process one block, and times its final release.
void BM_ReleaseUnderLoad(benchmark::State& state) {
  std::string error;
  kestle::hosting::Module* module = bundle(error);
  if (!module) {
    state.SkipWithError(error.c_str());
    return;
  }
  IPluginFactory* factory = module->factory();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = cores * static_cast<unsigned>(state.range(0));
  std::atomic<bool> stop{false};
  std::atomic<int> ready{0};
  std::vector<std::unique_ptr<audioThread>> audio;
  for (unsigned t = 0; t < threads; ++t) {
    audio.push_back(std::make_unique<audioThread>(factory, stop, ready));
  }
  while (ready.load() < static_cast<int>(threads)) std::this_thread::yield();
  const bool allProcessing =
      std::all_of(audio.begin(), audio.end(), [](auto& a) { return a->ok(); });

  std::vector<double> releases;
  for (auto _ : state) {
    std::unique_ptr<kestle::hosting::PluginInstance> instance = processingInstance(factory);
    if (!instance) {
      state.SkipWithError("an instance refused to process");
      break;
    }
    kestle::hosting::ProcessBlock block(kBlock, kRate);
    instance->processor()->process(block.data(kBlock));
    instance->processor()->setProcessing(false);
    instance->component()->setActive(false);
    const clock_type::time_point start = clock_type::now();
    instance.reset();  // terminate and the final release
    const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    state.SetIterationTime(ms / 1000);
    releases.push_back(ms);
  }
  stop = true;
  audio.clear();
  if (!allProcessing) state.SkipWithError("an audio thread's instance refused to process");
  if (releases.empty()) return;
  state.counters["threads"] = threads;
  state.counters["p50_ms"] = percentile(releases, 0.50);
  state.counters["p99_ms"] = percentile(releases, 0.99);
  state.counters["max_ms"] = *std::max_element(releases.begin(), releases.end());
  state.counters["at_limit"] = static_cast<double>(
      std::count_if(releases.begin(), releases.end(), [](double ms) { return ms >= kLimitMs; }));
}
BENCHMARK(BM_ReleaseUnderLoad)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The grace period itself, which the release no longer waits for: readers on as many threads as
// the machine has cores (and twice that) run sections back to back, each about as long as a
// small block; the writer retires an object and waits (up to the 50 ms patience) until the
// reclaimer has freed it. range(0): reader threads per core.
void BM_GracePeriodUnderLoad(benchmark::State& state) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned threads = cores * static_cast<unsigned>(state.range(0));
  kestle::Reclaimer reclaimer;
  std::atomic<bool> stop{false};
  std::atomic<unsigned> ready{0};
  std::vector<std::thread> readers;
  for (unsigned t = 0; t < threads; ++t) {
    readers.emplace_back([&] {
      ready.fetch_add(1);
      uint64_t x = 1;
      while (!stop.load(std::memory_order_relaxed)) {
        kestle::Reclaimer::Section section(reclaimer);
        for (int i = 0; i < 4000; ++i) x = x * 6364136223846793005u + 1442695040888963407u;
        benchmark::DoNotOptimize(x);
      }
    });
  }
  while (ready.load() < threads) std::this_thread::yield();
  std::vector<double> graces;
  for (auto _ : state) {
    const clock_type::time_point start = clock_type::now();
    reclaimer.retire(std::make_unique<int>(0));
    const size_t left = reclaimer.reclaim(kestle::Reclaimer::kPatience);
    const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
    state.SetIterationTime(ms / 1000);
    graces.push_back(left == 0 ? ms : kLimitMs);
  }
  stop = true;
  for (std::thread& t : readers) t.join();
  reclaimer.reclaim(kestle::Reclaimer::kPatience);
  state.counters["threads"] = threads;
  state.counters["p50_ms"] = percentile(graces, 0.50);
  state.counters["p99_ms"] = percentile(graces, 0.99);
  state.counters["max_ms"] = *std::max_element(graces.begin(), graces.end());
  state.counters["at_limit"] = static_cast<double>(
      std::count_if(graces.begin(), graces.end(), [](double ms) { return ms >= kLimitMs; }));
}
BENCHMARK(BM_GracePeriodUnderLoad)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
