// Program switches that changed the controls reach the host as restartComponent with
// kParamValuesChanged, always from a main thread and never from the audio thread: at once for the
// controller's own switch, by the host's run loop (offered on the component handler or the host
// context) for switches the audio thread made, and by the next main-thread call where the host
// offers no run loop.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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
  void SetUp() override { ASSERT_NE(probe.handle, 0u); }
  Instance probe;
};

TEST_F(ValuesChanged, TheControllersSwitchIsToldBeforeItsCallReturns) {
  auto handler = hosting::make<ComponentHandlerRecorder>();
  // The host re-reads from inside the call, as hosts do; the new program's values are in place.
  double programSeen = -1;
  handler->onRestart([&](int32_t) {
    programSeen = BridgeEditControllerGetParamNormalized(probe.handle, kProgram);
    Steinberg::Vst::ParameterInfo info{};
    EXPECT_EQ(BridgeEditControllerGetParameterInfo(probe.handle, 0, &info), 0);
  });
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);

  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 0.5), 0);
  EXPECT_EQ(restartFlags(*handler), std::vector<int32_t>{kParamValuesChanged});
  EXPECT_EQ(handler->threads(Kind::RestartComponent),
            std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(programSeen, 0.5);

  // No switch, no restart: the current program again, an unusable value, an ordinary control.
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, 0.5), 0);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kProgram, NAN), 1);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(probe.handle, kMix, 0.25), 0);
  EXPECT_EQ(restartFlags(*handler).size(), 1u);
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
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  ASSERT_EQ(loop->timerCount(), 1);
  // A second handler with a run loop does not add a second timer.
  auto second = hosting::make<ComponentHandlerRecorder>(true, loop->unknown());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, second.get()), 0);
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
