// What the instance tells the host on its own — program switches as restartComponent with
// kParamValuesChanged — comes only on the thread that initialized the instance and never inside
// a host call that sets something: at a tick of the host's run loop (offered on the component
// handler or the host context), or at the end of the host's next query where it offers none.
// A selection held while blocks have stopped lands at such a moment too.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <thread>

#include "core/bridge/bridge.h"
#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "hosting/parameter_changes.h"
#include "hosting/process_block.h"
#include "hosting/run_loop.h"
#include "probe.h"

namespace kestle::core {
namespace {

using hosting::ComponentHandlerRecorder;
using hosting::Ref;
using hosting::RunLoopRecorder;
using Kind = hosting::HandlerCall::Kind;
using Steinberg::Vst::kParamValuesChanged;
using namespace probe;

std::vector<int32_t> restartFlags(const ComponentHandlerRecorder& handler) {
  std::vector<int32_t> flags;
  for (const auto& call : handler.calls(Kind::RestartComponent)) flags.push_back(call.flags);
  return flags;
}

// Sets up, activates and starts processing.
void startProcessing(Handle handle) {
  const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 64);
  ASSERT_EQ(BridgeAudioSetupProcessing(handle, &setup), 0);
  ASSERT_EQ(BridgeComponentSetActive(handle, 1), 0);
  ASSERT_EQ(BridgeAudioSetProcessing(handle, 1), 0);
}

// One block with the given program points on a thread of its own, the host's audio thread;
// answers that thread.
std::thread::id blockOnAudioThread(Handle handle, std::vector<double> programPoints) {
  std::thread::id audio;
  std::thread run([&] {
    audio = std::this_thread::get_id();
    hosting::ProcessBlock block(64);
    hosting::ParameterChanges changes(4, 4);
    for (double value : programPoints) changes.add(kProgram, 16, value);
    EXPECT_EQ(BridgeAudioProcess(handle, &block.data(64, &changes)), 0);
  });
  run.join();
  return audio;
}

class ValuesChanged : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(probe.handle, 0u);
    ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  }
  Instance probe;
};

TEST_F(ValuesChanged, TheControllersSwitchIsToldAtTheEndOfTheNextQueryNeverInsideASetter) {
  const Handle h = probe.handle;
  struct Query {
    const char* name;
    std::function<void()> ask;
  } queries[] = {
      {"getParameterCount", [h] { BridgeEditControllerGetParameterCount(h); }},
      {"getParameterInfo",
       [h] {
         Steinberg::Vst::ParameterInfo info{};
         BridgeEditControllerGetParameterInfo(h, 0, &info);
       }},
      {"getParamNormalized", [h] { BridgeEditControllerGetParamNormalized(h, kMix); }},
      {"getParamStringByValue",
       [h] {
         char16_t text[128] = {};
         BridgeEditControllerGetParamStringByValue(h, kMix, text, 0.5);
       }},
      {"getParamValueByString",
       [h] {
         double value = 0;
         BridgeEditControllerGetParamValueByString(h, kProgram, u"Warm", &value);
       }},
      {"normalizedParamToPlain", [h] { BridgeEditControllerNormalizedParamToPlain(h, kDelay, 1); }},
      {"plainParamToNormalized", [h] { BridgeEditControllerPlainParamToNormalized(h, kDelay, 1); }},
  };
  auto handler = hosting::make<ComponentHandlerRecorder>();
  // The host re-reads from inside the call, as hosts do; the new program's values are in place.
  double programSeen = -1;
  handler->onRestart([&](int32_t) {
    programSeen = BridgeEditControllerGetParamNormalized(h, kProgram);
    Steinberg::Vst::ParameterInfo info{};
    EXPECT_EQ(BridgeEditControllerGetParameterInfo(h, 0, &info), 0);
  });
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, handler.get()), 0);
  const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 64);
  ASSERT_EQ(BridgeAudioSetupProcessing(h, &setup), 0);

  double program = 0;
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    handler->clear();
    program = program == 0.5 ? 1.0 : 0.5;
    ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, program), 0);
    // Every setter the host may call next, holding its lock, tells nothing.
    ASSERT_EQ(BridgeComponentSetActive(h, 1), 0);
    ASSERT_EQ(BridgeAudioSetProcessing(h, 1), 0);
    ASSERT_EQ(BridgeAudioSetProcessing(h, 0), 0);
    ASSERT_EQ(BridgeComponentSetActive(h, 0), 0);
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, handler.get()), 0);
    ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kMix, 0.25), 0);
    EXPECT_TRUE(restartFlags(*handler).empty());
    // A query on another thread is no moment: only the thread that initialized the instance is.
    std::thread other(q.ask);
    other.join();
    EXPECT_TRUE(restartFlags(*handler).empty());

    q.ask();
    EXPECT_EQ(restartFlags(*handler), std::vector<int32_t>{kParamValuesChanged});
    EXPECT_EQ(handler->threads(Kind::RestartComponent),
              std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(programSeen, program);
    // Told once; no switch, no restart: the current program again, an unusable value.
    ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, program), 0);
    ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, NAN), 1);
    q.ask();
    EXPECT_EQ(restartFlags(*handler).size(), 1u);
  }
}

TEST_F(ValuesChanged, ANoticePendingAtTerminateIsDropped) {
  auto handler = hosting::make<ComponentHandlerRecorder>();
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 0.5), 0);
  probe.wrapper->notifyLatencyChanged();
  ASSERT_EQ(BridgeComponentTerminate(probe.handle), 0);
  BridgeEditControllerGetParameterCount(probe.handle);
  // Nor does it come back with a new initialize.
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  BridgeEditControllerGetParameterCount(probe.handle);
  EXPECT_TRUE(handler->calls(Kind::RestartComponent).empty());
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 1.0), 0);
  BridgeEditControllerGetParameterCount(probe.handle);
  EXPECT_EQ(restartFlags(*handler), std::vector<int32_t>{kParamValuesChanged});
}

// Queries in a burst, as hosts make them after a switch, are moments microseconds apart: no
// block between them says nothing while one is under way, and the selection stays held for it.
TEST_F(ValuesChanged, ASelectionHeldWhileABlockIsUnderWayStaysHeldThroughABurstOfQueries) {
  startProcessing(probe.handle);
  blockOnAudioThread(probe.handle, {});
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  probe.record().duringBlock = [&entered, released] {
    entered.set_value();
    released.wait();
  };
  std::thread audio([&] {
    hosting::ProcessBlock block(64);
    EXPECT_EQ(BridgeAudioProcess(probe.handle, &block.data(64, nullptr)), 0);
  });
  entered.get_future().wait();
  // Selected while the block is past its program step.
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 1.0), 0);
  probe.record().clear();
  for (int i = 0; i < 3; ++i) BridgeEditControllerGetParameterCount(probe.handle);
  EXPECT_TRUE(probe.record().applied.empty());
  release.set_value();
  audio.join();
  probe.record().duringBlock = nullptr;
  // The block has ended and none came since the last moment: the next lands it.
  BridgeEditControllerGetParameterCount(probe.handle);
  EXPECT_EQ(probe.record().applied, std::vector<int32_t>{2});
  BridgeAudioSetProcessing(probe.handle, 0);
}

TEST_F(ValuesChanged, ASelectionHeldWhileNoBlockComesLandsAtTheSecondMoment) {
  enum class Host { StopsCallingProcess, SwitchesProcessingOff, KeepsAutomatingAProgram };
  for (Host host :
       {Host::StopsCallingProcess, Host::SwitchesProcessingOff, Host::KeepsAutomatingAProgram}) {
    SCOPED_TRACE(static_cast<int>(host));
    Instance probe;
    ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
    auto loop = hosting::make<RunLoopRecorder>();
    auto handler = hosting::make<ComponentHandlerRecorder>(true, loop->unknown());
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
    BridgeEditControllerGetParameterCount(probe.handle);  // takes the handler's run loop
    ASSERT_EQ(loop->timerCount(), 1);
    startProcessing(probe.handle);
    blockOnAudioThread(probe.handle, {});

    ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 1.0), 0);
    if (host == Host::SwitchesProcessingOff) {
      ASSERT_EQ(BridgeAudioSetProcessing(probe.handle, 0), 0);
    }
    if (host == Host::KeepsAutomatingAProgram) {
      // While blocks carrying another program come, the selection stays held for a block
      // without one.
      for (int tick = 0; tick < 3; ++tick) {
        blockOnAudioThread(probe.handle, {0.5});
        loop->fireTimers();
      }
      EXPECT_EQ(probe.record().applied, std::vector<int32_t>{1});
      probe.record().clear();
      handler->clear();
    } else {
      // A block came since the moment before: it may still be under way.
      loop->fireTimers();
      EXPECT_TRUE(probe.record().applied.empty());
    }
    // No block since the moment before: blocks have stopped.
    loop->fireTimers();
    EXPECT_EQ(probe.record().applied, std::vector<int32_t>{2});
    EXPECT_EQ(BridgeEditControllerGetParamNormalized(probe.handle, kProgram), 1.0);
    EXPECT_EQ(restartFlags(*handler), std::vector<int32_t>{kParamValuesChanged});
    // A block after it finds nothing left to apply.
    blockOnAudioThread(probe.handle, {});
    EXPECT_EQ(probe.record().applied, std::vector<int32_t>{2});
    BridgeAudioSetProcessing(probe.handle, 0);
  }
}

TEST_F(ValuesChanged, SwitchesTheAudioThreadMadeReachTheHostOnAMainThread) {
  enum class Route { HandlerRunLoop, ContextRunLoop, NextMainThreadCall };
  enum class Path { HeldSelection, Automation };
  struct Case {
    const char* name;
    Route route;
    Path path;
  } cases[] = {
      {"held selection, handler's run loop", Route::HandlerRunLoop, Path::HeldSelection},
      {"automation, handler's run loop", Route::HandlerRunLoop, Path::Automation},
      {"held selection, host context's run loop", Route::ContextRunLoop, Path::HeldSelection},
      {"automation, host context's run loop", Route::ContextRunLoop, Path::Automation},
      {"held selection, no run loop", Route::NextMainThreadCall, Path::HeldSelection},
      {"automation, no run loop", Route::NextMainThreadCall, Path::Automation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance probe;
    ASSERT_NE(probe.handle, 0u);
    auto loop = hosting::make<RunLoopRecorder>();
    auto handler = hosting::make<ComponentHandlerRecorder>(
        true, c.route == Route::HandlerRunLoop ? loop->unknown() : nullptr);
    ASSERT_EQ(BridgeComponentInitialize(
                  probe.handle, c.route == Route::ContextRunLoop ? loop->unknown() : nullptr),
              0);
    ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
    // setComponentHandler is a setter too: the handler's run loop is taken at the next moment.
    EXPECT_EQ(loop->timerCount(), c.route == Route::ContextRunLoop ? 1 : 0);
    BridgeEditControllerGetParameterCount(probe.handle);
    EXPECT_EQ(loop->timerCount(), c.route == Route::NextMainThreadCall ? 0 : 1);

    startProcessing(probe.handle);
    std::vector<double> programPoints;
    if (c.path == Path::HeldSelection) {
      ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 1.0), 0);
    } else {
      programPoints.push_back(1.0);
    }
    EXPECT_TRUE(restartFlags(*handler).empty());  // nothing switched yet
    const std::thread::id audio = blockOnAudioThread(probe.handle, programPoints);
    EXPECT_EQ(probe.record().applied, std::vector<int32_t>{2});
    EXPECT_TRUE(restartFlags(*handler).empty());  // the audio thread only marked it

    if (c.route == Route::NextMainThreadCall) {
      EXPECT_EQ(loop->fireTimers(), 0);
      EXPECT_EQ(BridgeEditControllerGetParameterCount(probe.handle), 5);
    } else {
      EXPECT_EQ(loop->fireTimers(), 1);
    }
    EXPECT_EQ(restartFlags(*handler), std::vector<int32_t>{kParamValuesChanged});
    EXPECT_EQ(handler->threads(Kind::RestartComponent),
              std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_NE(std::this_thread::get_id(), audio);
    // Told once: later ticks and calls find nothing to tell.
    loop->fireTimers();
    EXPECT_EQ(BridgeEditControllerGetParameterCount(probe.handle), 5);
    EXPECT_EQ(restartFlags(*handler).size(), 1u);
    ASSERT_EQ(BridgeAudioSetProcessing(probe.handle, 0), 0);
  }
}

TEST_F(ValuesChanged, AnAudioThreadSwitchingOnAndOnIsToldOnlyFromTheMainThread) {
  auto loop = hosting::make<RunLoopRecorder>();
  auto handler = hosting::make<ComponentHandlerRecorder>(true, loop->unknown());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  BridgeEditControllerGetParameterCount(probe.handle);  // takes the handler's run loop
  startProcessing(probe.handle);
  std::atomic<bool> done{false};
  std::thread audio([&] {
    hosting::ProcessBlock block(64);
    hosting::ParameterChanges changes(4, 4);
    for (int b = 0; b < 2000; ++b) {
      changes.clear();
      changes.add(kProgram, b % 64, (b % 3) * 0.5);
      EXPECT_EQ(BridgeAudioProcess(probe.handle, &block.data(64, &changes)), 0);
    }
    done = true;
  });
  for (int round = 0; !done; ++round) {
    loop->fireTimers();
    if (round % 2) BridgeEditControllerGetParameterCount(probe.handle);
    if (round % 5 == 0) BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 0.5);
    std::this_thread::yield();
  }
  audio.join();
  loop->fireTimers();
  const size_t told = restartFlags(*handler).size();
  EXPECT_GT(told, 0u);
  for (std::thread::id t : handler->threads(Kind::RestartComponent)) {
    EXPECT_EQ(t, std::this_thread::get_id());
  }
  // Every switch has been told: nothing is left for the next tick.
  loop->fireTimers();
  EXPECT_EQ(restartFlags(*handler).size(), told);
  ASSERT_EQ(BridgeAudioSetProcessing(probe.handle, 0), 0);
}

TEST_F(ValuesChanged, TerminateAndTheFinalReleaseGiveTheRunLoopBack) {
  auto loop = hosting::make<RunLoopRecorder>();
  auto handler = hosting::make<ComponentHandlerRecorder>(true, loop->unknown());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  EXPECT_EQ(loop->timerCount(), 0);
  BridgeEditControllerGetParameterCount(probe.handle);
  ASSERT_EQ(loop->timerCount(), 1);
  // A second handler with a run loop does not add a second timer.
  auto second = hosting::make<ComponentHandlerRecorder>(true, loop->unknown());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, second.get()), 0);
  BridgeEditControllerGetParameterCount(probe.handle);
  EXPECT_EQ(loop->timerCount(), 1);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  EXPECT_EQ(loop->calls().front().argument, 50);

  ASSERT_EQ(BridgeComponentTerminate(probe.handle), 0);
  EXPECT_EQ(loop->timerCount(), 0);
  EXPECT_EQ(hosting::refCount(loop->unknown()), 3);  // ours and the handlers' companions
  // A new initialize finds the handler's run loop again; the final release gives it back.
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  EXPECT_EQ(loop->timerCount(), 1);
  probe.release();
  EXPECT_EQ(loop->timerCount(), 0);
  EXPECT_EQ(hosting::refCount(loop->unknown()), 3);
  EXPECT_EQ(loop->fireTimers(), 0);
}

}  // namespace
}  // namespace kestle::core
