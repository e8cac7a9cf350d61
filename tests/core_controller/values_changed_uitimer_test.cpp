// Where the host offers no run loop (as on macOS), the UI timer on the platform's main run loop
// tells the host of the audio thread's program switches; a host run loop offered later takes its
// place at the next tick. On the simulated platform's main loop.
#include <gtest/gtest.h>

#include <thread>

#include "core/bridge/bridge.h"
#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "hosting/parameter_changes.h"
#include "hosting/process_block.h"
#include "hosting/run_loop.h"
#include "probe.h"
#include "sim/macos/driver.h"

namespace kestle::core {
namespace {

using Kind = hosting::HandlerCall::Kind;
using namespace probe;

TEST(ValuesChangedUiTimer, TellsTheHostFromThePlatformsMainLoop) {
  Instance probe;
  ASSERT_NE(probe.handle, 0u);
  auto handler = hosting::make<hosting::ComponentHandlerRecorder>();
  ASSERT_EQ(BridgeComponentInitialize(probe.handle, nullptr), 0);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, handler.get()), 0);
  ASSERT_EQ(sim::scheduledTimers(), 1u);

  const Steinberg::Vst::ProcessSetup setup = hosting::processSetup(48000, 64);
  ASSERT_EQ(BridgeAudioSetupProcessing(probe.handle, &setup), 0);
  ASSERT_EQ(BridgeAudioSetProcessing(probe.handle, 1), 0);
  std::thread audio([&] {
    hosting::ProcessBlock block(64);
    hosting::ParameterChanges changes(1, 1);
    changes.add(kProgram, 0, 1.0);
    EXPECT_EQ(BridgeAudioProcess(probe.handle, &block.data(64, &changes)), 0);
  });
  audio.join();
  EXPECT_TRUE(handler->calls(Kind::RestartComponent).empty());
  ASSERT_TRUE(sim::runMainLoop(0.2));
  ASSERT_EQ(handler->calls(Kind::RestartComponent).size(), 1u);
  EXPECT_EQ(handler->calls(Kind::RestartComponent)[0].flags, Steinberg::Vst::kParamValuesChanged);
  EXPECT_EQ(handler->threads(Kind::RestartComponent)[0], std::this_thread::get_id());

  // A handler that offers the host's run loop replaces the UI timer.
  auto loop = hosting::make<hosting::RunLoopRecorder>();
  auto linuxHandler = hosting::make<hosting::ComponentHandlerRecorder>(true, loop->unknown());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(probe.handle, linuxHandler.get()), 0);
  ASSERT_TRUE(sim::runMainLoop(0.2));  // the handler's run loop is taken at the next moment
  EXPECT_EQ(sim::scheduledTimers(), 0u);
  EXPECT_EQ(loop->timerCount(), 1);
  ASSERT_EQ(BridgeAudioSetProcessing(probe.handle, 0), 0);
  probe.release();
  EXPECT_EQ(loop->timerCount(), 0);
}

}  // namespace
}  // namespace kestle::core
