// The block path on an audio thread against the main thread's parameter edits, program
// selections and state loads, on the framework alone — for ThreadSanitizer, which must find
// nothing; the test itself checks that every call succeeds and each program applies on one
// thread at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/component/component_impl.h"
#include "core/component/factory_programs.h"
#include "fake_processor.h"
#include "hosting/parameter_changes.h"
#include "hosting/process_block.h"

namespace kestle::core {
namespace {

// Counts program switches and notes when two ever overlap. A switch may be held until the test
// lets it go, so that other threads can try to switch, or start processing, while it is under way.
class ProgramProcessor final : public testing::PlainProcessor,
                               public plugin::FactoryProgramProvider {
 public:
  explicit ProgramProcessor(bool hold = false) : held(hold) {}
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Factory Programs", 3, {"A", "B", "C"}, 0};
  }
  void ApplyFactoryProgram(int32_t) override {
    if (switching.fetch_add(1) != 0) overlapped.store(true);
    started.store(true);
    GetParameters()->Get(0)->SetNormalized(0.5);
    while (held.load()) std::this_thread::yield();
    switching.fetch_sub(1);
    applied.fetch_add(1);
  }
  std::atomic<bool> held;
  std::atomic<int> switching{0};
  std::atomic<int> applied{0};
  std::atomic<bool> started{false};
  std::atomic<bool> overlapped{false};
};

// Whether call returns while the controller's switch is still held: a call that waited for it
// would not return before the switch is let go, which the test does only afterwards.
bool returnsWhileTheSwitchIsHeld(ProgramProcessor& processor, const std::function<void()>& call) {
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  std::thread t(std::move(task));
  const bool returned = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  const bool stillHeld = processor.switching.load() == 1;
  processor.held.store(false);
  t.join();
  return returned && stillHeld;
}

TEST(ProcessThreads, AudioAgainstEditsProgramSelectionAndStateLoads) {
  auto owned = std::make_unique<ProgramProcessor>();
  ProgramProcessor* processor = owned.get();
  componentImpl impl(std::move(owned));
  impl.programs = newFactoryPrograms(*processor, processor->GetParameters().get()).value();
  ASSERT_FALSE(impl.Initialize(nullptr));
  const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 128);
  ASSERT_FALSE(impl.SetupProcessing(&setup));
  ASSERT_FALSE(impl.SetActive(true));
  Result<std::vector<uint8_t>> state = impl.GetState();
  ASSERT_TRUE(state.ok()) << state.error().message();
  ASSERT_FALSE(impl.SetProcessing(true));

  std::atomic<bool> done{false};
  std::atomic<int> failed{0};
  std::thread audio([&] {
    hosting::ProcessBlock block(128);
    hosting::ParameterChanges changes(4, 8);
    for (int b = 0; b < 4000; ++b) {
      changes.clear();
      changes.add(1, b % 128, (b % 10) * 0.1);
      if (b % 5 == 0) changes.add(3, 40, (b % 3) * 0.5);
      if (impl.Process(&block.data(128, &changes))) failed.fetch_add(1);
    }
    done = true;
  });
  for (int round = 0; !done; ++round) {
    if (impl.SetParamNormalized(3, (round % 3) * 0.5)) failed.fetch_add(1);
    if (impl.SetParamNormalized(0, (round % 4) * 0.25)) failed.fetch_add(1);
    if (round % 8 == 0 && impl.SetState(*state)) failed.fetch_add(1);
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_FALSE(processor->overlapped.load());
  EXPECT_GT(processor->applied.load(), 0);
  ASSERT_FALSE(impl.SetProcessing(false));
  // With processing off, a held selection is replaced by one applied at once.
  ASSERT_FALSE(impl.SetParamNormalized(3, 1.0));
  EXPECT_EQ(impl.programs->selection.load(), 0);
}

TEST(ProcessThreads, NoOtherProgramSwitchStartsInsideTheControllersSwitch) {
  enum class Other { ProcessingStartsWithProgramAutomation, SecondControllerSelection };
  for (Other other : {Other::ProcessingStartsWithProgramAutomation,
                      Other::SecondControllerSelection}) {
    SCOPED_TRACE(static_cast<int>(other));
    auto owned = std::make_unique<ProgramProcessor>(true);
    ProgramProcessor* processor = owned.get();
    componentImpl impl(std::move(owned));
    impl.programs = newFactoryPrograms(*processor, processor->GetParameters().get()).value();
    ASSERT_FALSE(impl.Initialize(nullptr));
    const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 128);
    ASSERT_FALSE(impl.SetupProcessing(&setup));
    ASSERT_FALSE(impl.SetActive(true));

    std::thread controller([&] { EXPECT_FALSE(impl.SetParamNormalized(3, 0.5)); });
    while (!processor->started.load()) std::this_thread::yield();
    // The switch to program 1 is under way on the controller's thread.
    if (other == Other::ProcessingStartsWithProgramAutomation) {
      // Hosts may switch processing on from the audio thread, which must never wait: processing
      // starts at once, and a block's program change is held until the switch is done.
      hosting::ProcessBlock block(128);
      hosting::ParameterChanges changes(1, 1);
      changes.add(3, 0, 1.0);
      EXPECT_TRUE(returnsWhileTheSwitchIsHeld(*processor, [&] {
        EXPECT_FALSE(impl.SetProcessing(true));
        EXPECT_FALSE(impl.Process(&block.data(128, &changes)));
      }));
      controller.join();
      EXPECT_EQ(impl.programs->parameter->GetPlain(), 1);
      changes.clear();
      EXPECT_FALSE(impl.Process(&block.data(128, &changes)));
    } else {
      // A second controller selection, on a main thread, waits for the first.
      std::thread second([&] { EXPECT_FALSE(impl.SetParamNormalized(3, 1.0)); });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      processor->held.store(false);
      second.join();
      controller.join();
    }
    EXPECT_FALSE(processor->overlapped.load());
    EXPECT_EQ(processor->applied.load(), 2);
    EXPECT_EQ(impl.programs->parameter->GetPlain(), 2);
    ASSERT_FALSE(impl.SetProcessing(false));
  }
}

}  // namespace
}  // namespace kestle::core
