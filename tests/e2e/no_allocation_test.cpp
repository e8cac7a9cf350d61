// process neither allocates nor frees nor locks once set up, in every path: plain blocks,
// automation, note events, program changes from automation and from the controller, zero-length
// blocks, and while the main thread creates and releases other instances, loads and saves states
// and selects programs. Every operator new and delete and every lock and condition wait on the
// audio thread, the bundle's included, is counted while blocks run.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hosting/event_list.h"
#include "tests/common/allocation_counter.h"
#include "tests/common/lock_counter.h"
#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

TEST(NoAllocation, TheModuleIsCounted) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  kestle::testing::AllocationScope scope;
  {
    Quillon q(**module);  // creating an instance allocates inside the module
    ASSERT_TRUE(q.ok);
    EXPECT_GT(scope.news(), 0);
  }
  EXPECT_GT(scope.deletes(), 0);  // and releasing it frees there
}

TEST(NoAllocation, ProcessAllocatesNothingInAnyPath) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 512);
  ASSERT_TRUE(q.ok);
  kestle::hosting::EventList events(64), out(64);
  for (int32_t i = 0; i < 512; ++i) {
    q.block.input(0)[i] = signal(i, 0);
    q.block.input(1)[i] = signal(i, 1);
  }

  long news = 0, deletes = 0, locks = 0, waits = 0;
  const auto block = [&](int32_t n, Steinberg::Vst::IEventList* in) {
    kestle::testing::AllocationScope scope;
    kestle::testing::LockScope lockScope;
    const tresult r = q.processor()->process(q.block.data(n, &q.changes, in, &out));
    news += scope.news();
    deletes += scope.deletes();
    locks += lockScope.locks();
    waits += lockScope.waits();
    q.changes.clear();
    events.clear();
    out.clear();
    return r;
  };
  for (int round = 0; round < 4; ++round) {
    ASSERT_EQ(block(512, nullptr), kResultOk);
    for (int32_t p = 0; p < 16; ++p) {
      ASSERT_TRUE(q.changes.add(0, p * 32, 0.01 * p));
      ASSERT_TRUE(q.changes.add(2, p * 32 + 7, 1.0 - 0.02 * p));
    }
    ASSERT_EQ(block(512, nullptr), kResultOk);
    for (int32_t e = 0; e < 40; ++e) {
      Steinberg::Vst::Event note = kestle::hosting::noteOnEvent(e * 12, 0, 60, 0.5f);
      ASSERT_EQ(events.addEvent(note), kResultOk);
    }
    ASSERT_TRUE(q.changes.add(1, 100, 0.5));
    ASSERT_EQ(block(512, &events), kResultOk);
    ASSERT_TRUE(q.changes.add(3, 200, round % 2 ? 0.5 : 1.0));  // a program change in a block
    ASSERT_EQ(block(512, nullptr), kResultOk);
    // A selection held for the audio thread, then applied by a block.
    ASSERT_EQ(q.controller()->setParamNormalized(3, round % 2 ? 0.0 : 1.0), kResultOk);
    ASSERT_EQ(block(512, nullptr), kResultOk);
    ASSERT_TRUE(q.changes.add(0, 0, 0.3));
    ASSERT_EQ(block(0, nullptr), kResultOk);
    ASSERT_EQ(block(32, nullptr), kResultOk);
  }
  EXPECT_EQ(news, 0);
  EXPECT_EQ(deletes, 0);
  if (!kestle::testing::kLockCounting) return;
  EXPECT_EQ(locks, 0);
  EXPECT_EQ(waits, 0);
}

// Crowded blocks, as a sequencer or a stress test sends them: hundreds to tens of thousands of
// notes spread over one 512-frame block, in the order hosts keep and reversed, with automation
// that splits the block into chunks (each chunk publishes its own notes) and a point for an ID the
// effect does not have. The block neither allocates nor locks, from the first one on: a block
// with more notes than the module holds drops the rest.
TEST(NoAllocation, CrowdedNoteBlocksNeitherAllocateNorLock) {
  KESTLE_REQUIRE_ALLOCATION_COUNTING();
  KESTLE_REQUIRE_LOCK_COUNTING();
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  constexpr int32_t kFrames = 512;
  kestle::hosting::EventList events(20000);
  const struct {
    int32_t notes;
    bool reversed;
  } cases[] = {{300, false}, {300, true},    {5000, false},
               {5000, true}, {20000, false}, {20000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.notes << (c.reversed ? " notes reversed" : " notes"));
    Quillon q(**module, 48000, kFrames);
    ASSERT_TRUE(q.ok);
    events.clear();
    for (int32_t i = 0; i < c.notes; ++i) {
      const int32_t k = c.reversed ? c.notes - 1 - i : i;
      Steinberg::Vst::Event note =
          kestle::hosting::noteOnEvent(static_cast<int32_t>(int64_t{k} * kFrames / c.notes), 0,
                                       static_cast<int16_t>(k % 128), 0.5f);
      ASSERT_EQ(events.addEvent(note), kResultOk);
    }
    for (int round = 0; round < 2; ++round) {
      for (int32_t p = 0; p < 8; ++p) ASSERT_TRUE(q.changes.add(1, p * 64 + 5, 0.1 * p));
      ASSERT_TRUE(q.changes.add(4711, 100, 0.5));  // no such parameter
      kestle::testing::AllocationScope scope;
      kestle::testing::LockScope lockScope;
      const tresult r = q.processor()->process(q.block.data(kFrames, &q.changes, &events));
      KESTLE_EXPECT_NO_HEAP_USE(scope);
      KESTLE_EXPECT_NO_LOCKS(lockScope);
      EXPECT_EQ(r, kResultOk);
      q.changes.clear();
    }
  }
}

// The host's ordinary busy main thread — scanning, undo, track duplication — against one
// instance's blocks with automation and program changes on the audio thread. Without counting
// (under ThreadSanitizer) the threads still run, for the sanitizer to watch.
TEST(NoAllocation, AudioThreadNeitherAllocatesNorFreesWhileTheMainThreadChurns) {
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 64);
  ASSERT_TRUE(q.ok);
  kestle::Result<std::vector<uint8_t>> saved = q.instance->getState();
  ASSERT_TRUE(saved.ok());
  for (int32_t i = 0; i < 64; ++i) {
    q.block.input(0)[i] = signal(i, 0);
    q.block.input(1)[i] = signal(i, 1);
  }

  std::atomic<bool> started{false}, churned{false};
  std::atomic<long> blocks{0}, failed{0};
  kestle::testing::AllocationCounts audio;
  kestle::testing::LockCounts audioLocks;
  std::thread audioThread([&] {
    const auto automate = [&](long b) {
      q.changes.add(0, 5, 0.05 + (b % 10) * 0.01);
      q.changes.add(2, 40, (b % 2) ? 0.5 : 1.0);
      if (b % 7 == 0) q.changes.add(3, 20, (b % 3) * 0.5);
    };
    for (long b = 0; b < 8; ++b) {  // the lists reach their working size
      automate(b);
      q.run(64);
    }
    kestle::testing::AllocationScope scope;
    kestle::testing::LockScope lockScope;
    started = true;
    for (long b = 0; !churned || b < 2000; ++b) {
      automate(b);
      if (q.run(64) != kResultOk) failed.fetch_add(1);
      // The queries an audio thread makes beside its blocks.
      if (q.processor()->getLatencySamples() != 0 || q.processor()->getTailSamples() != 4802) {
        failed.fetch_add(1);
      }
      blocks.fetch_add(1);
    }
    audio = {scope.news(), scope.deletes()};
    audioLocks = {lockScope.locks(), lockScope.waits()};
  });

  while (!started) std::this_thread::yield();
  using namespace kestle::testing;
  for (int i = 0; i < 4000; ++i) {
    auto other = kestle::hosting::PluginInstance::create(
        (*module)->factory(), cidArgument(i % 2 ? kQuillonHeadlessClassID : kQuillonClassID),
        nullptr);
    if (!other.ok()) {
      ADD_FAILURE() << "instance " << i << " not created";
      break;
    }
    if (i % 10 == 0) {
      EXPECT_EQ(q.controller()->setParamNormalized(3, (i % 3) * 0.5), kResultOk);
      EXPECT_FALSE(q.instance->setState(*saved)) << i;
      EXPECT_TRUE(q.instance->getState().ok()) << i;
    }
  }
  churned = true;
  audioThread.join();
  EXPECT_EQ(failed, 0);
  EXPECT_GE(blocks, 2000);
  if (!kestle::testing::kAllocationCounting) return;
  EXPECT_EQ(audio.news, 0) << "operator new on the audio thread";
  EXPECT_EQ(audio.deletes, 0) << "operator delete on the audio thread";
  if (!kestle::testing::kLockCounting) return;
  EXPECT_EQ(audioLocks.locks, 0) << "lock taken on the audio thread";
  EXPECT_EQ(audioLocks.waits, 0) << "condition wait on the audio thread";
}

}  // namespace
}  // namespace e2e
