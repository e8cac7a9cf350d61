// What instances leave behind — a wrapper the host released from inside a call into the module,
// the context a processing setup replaced — is freed at the next moment outside every entry and
// every lock: a tick of any instance's main-thread route, the end of a setup, the next creation
// or final release, at the latest the process's end. Never while an instance's lock is held.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "core/bridge/bridge.h"
#include "core/component/component_impl.h"
#include "core/component/handle_registry.h"
#include "core/registration/classes.h"
#include "fake_processor.h"
#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "hosting/process_block.h"
#include "hosting/run_loop.h"

namespace kestle::core {
namespace {

using testing::FakePlugin;
using testing::FullProcessor;
using testing::PlainProcessor;

// The handle of a component object the bridge made.
Handle handleOf(Steinberg::FUnknown* object) {
  for (Handle h = 1; object && h < 1u << 20; ++h) {
    if (std::shared_ptr<componentWrapper> w = lookupComponent(h); w && w->handle == object)
      return h;
  }
  return 0;
}

class LeftBehind : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_FALSE(RegisterClasses({keeperClass, leaverClass}));
    keeper = BridgeCreateInstance((*factoryClasses())[0].cid.data());
    keeperHandle = handleOf(keeper);
    ASSERT_NE(keeperHandle, 0u);
    // The keeper ticks through the host's run loop, as on a Linux host.
    ASSERT_EQ(BridgeComponentInitialize(keeperHandle, loop->unknown()), 0);
    ASSERT_EQ(loop->timerCount(), 1);
    keeperImpl = dynamic_cast<componentImpl*>(lookupComponent(keeperHandle)->component.get());
    reclaimBehindEntries(Reclaimer::kPatience);
  }
  void TearDown() override {
    for (Steinberg::FUnknown* other : others) other->release();
    if (keeper) keeper->release();
  }

  // A leaver instance, released by the host from inside a call into the keeper: the keeper's
  // entry is still reading the handle table, so the release cannot free the wrapper.
  void releaseLeaverFromACallback() {
    Steinberg::FUnknown* leaver = BridgeCreateInstance((*factoryClasses())[1].cid.data());
    ASSERT_NE(leaver, nullptr);
    ASSERT_EQ(leaverClass->journal->alive, 1);
    componentReading insideAKeeperCall;
    leaver->release();
  }

  std::shared_ptr<FakePlugin<FullProcessor>> keeperClass =
      std::make_shared<FakePlugin<FullProcessor>>("test.reclaim.keeper");
  std::shared_ptr<FakePlugin<PlainProcessor>> leaverClass =
      std::make_shared<FakePlugin<PlainProcessor>>("test.reclaim.leaver");
  hosting::Ref<hosting::RunLoopRecorder> loop = hosting::make<hosting::RunLoopRecorder>();
  Steinberg::FUnknown* keeper = nullptr;
  Handle keeperHandle = 0;
  componentImpl* keeperImpl = nullptr;
  std::vector<Steinberg::FUnknown*> others;
};

TEST_F(LeftBehind, AWrapperReleasedFromACallbackGoesAtTheNextMomentOutsideEveryLock) {
  const struct {
    const char* name;
    std::function<void(LeftBehind&)> moment;
  } kMoments[] = {
      {"a tick of another instance's route", [](LeftBehind& t) { t.loop->fireTimers(); }},
      {"another instance's processing setup",
       [](LeftBehind& t) {
         // The setup itself, which holds the instance's lock throughout, frees nothing; its entry
         // does once the lock is released.
         const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 64);
         EXPECT_FALSE(t.keeperImpl->SetupProcessing(&setup));
         EXPECT_EQ(t.leaverClass->journal->alive, 1);
         EXPECT_EQ(BridgeAudioSetupProcessing(t.keeperHandle, &setup), 0);
       }},
      {"the next creation",
       [](LeftBehind& t) {
         t.others.push_back(BridgeCreateInstance((*factoryClasses())[0].cid.data()));
         ASSERT_NE(t.others.back(), nullptr);
       }},
      {"another instance's final release",
       [](LeftBehind& t) {
         t.others.back()->release();
         t.others.pop_back();
       }},
  };
  for (const auto& m : kMoments) {
    SCOPED_TRACE(m.name);
    releaseLeaverFromACallback();
    EXPECT_EQ(leaverClass->journal->alive, 1);  // the reading ended; nothing has run since
    EXPECT_GE(pendingBehindEntries(), 1u);
    m.moment(*this);
    EXPECT_EQ(leaverClass->journal->alive, 0);
  }
}

TEST_F(LeftBehind, AProcessingSetupLeavesNoContextBehind) {
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(rate, 256);
    ASSERT_EQ(BridgeAudioSetupProcessing(keeperHandle, &setup), 0);
    EXPECT_EQ(pendingBehindEntries(), 0u) << rate;
  }
}

// Says when it goes, for a test that can only watch another process's standard error.
class LoudProcessor final : public PlainProcessor {
 public:
  using PlainProcessor::PlainProcessor;
  ~LoudProcessor() override { std::fputs("leaver freed\n", stderr); }
};

TEST(LeftBehindAtExit, WhatIsStillRetiredGoesWhenTheProcessEnds) {
  // Earlier tests in the same process may have left threads behind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto leaverClass = std::make_shared<FakePlugin<LoudProcessor>>("test.reclaim.loud");
        if (RegisterClasses({leaverClass})) std::exit(2);
        Steinberg::FUnknown* leaver = BridgeCreateInstance((*factoryClasses())[0].cid.data());
        {
          componentReading insideACall;
          leaver->release();
        }
        std::fputs(pendingBehindEntries() > 0 ? "left behind\n" : "gone too early\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "left behind\nleaver freed\n");
}

}  // namespace
}  // namespace kestle::core
