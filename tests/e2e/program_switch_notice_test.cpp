// Quillon in a host that offers its run loop on the component handler, as Ardour does: after every
// program switch the host is asked to read the values again, from its main thread, and then reads
// the controls the program brought.
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "hosting/component_handler.h"
#include "hosting/run_loop.h"
#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

using kestle::hosting::ComponentHandlerRecorder;
using kestle::hosting::Module;
using kestle::hosting::RunLoopRecorder;
using Kind = kestle::hosting::HandlerCall::Kind;

TEST(ProgramSwitchNotice, TheHostRereadsTheControlsAfterEverySwitch) {
  kestle::Result<std::unique_ptr<Module>> module = Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 64);
  ASSERT_TRUE(q.ok);
  Vst::IEditController* ctl = q.controller();
  auto loop = kestle::hosting::make<RunLoopRecorder>();
  auto handler = kestle::hosting::make<ComponentHandlerRecorder>(true, loop->unknown());
  // What the host shows after each restart: Delay Length, Dry Mix, Wet Mix, Program.
  std::vector<std::array<double, 4>> shown;
  std::vector<std::thread::id> threads;
  handler->onRestart([&](int32) {
    shown.push_back({ctl->getParamNormalized(0), ctl->getParamNormalized(1),
                     ctl->getParamNormalized(2), ctl->getParamNormalized(3)});
    threads.push_back(std::this_thread::get_id());
  });
  ASSERT_EQ(ctl->setComponentHandler(handler.get()), kResultOk);
  ASSERT_EQ(loop->timerCount(), 1);

  // Processing off: program 1 (empty slot, all zero) at once, told before the call returns.
  ASSERT_EQ(q.processor()->setProcessing(false), kResultOk);
  ASSERT_EQ(ctl->setParamNormalized(2, 0.5), kResultOk);
  ASSERT_EQ(ctl->setParamNormalized(3, 0.5), kResultOk);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], (std::array<double, 4>{0, 0, 0, 0.5}));

  // Processing on: program 0 from automation, then program 1 held and applied by the next block.
  ASSERT_EQ(q.processor()->setProcessing(true), kResultOk);
  std::thread::id audio;
  const auto block = [&](bool automate) {
    std::thread run([&] {
      audio = std::this_thread::get_id();
      if (automate) q.changes.add(3, 10, 0.0);
      EXPECT_EQ(q.run(64), kResultOk);
    });
    run.join();
  };
  block(true);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(loop->fireTimers(), 1);
  ASSERT_EQ(shown.size(), 2u);
  // Program 0's slot keeps the controls as 32-bit floats.
  EXPECT_EQ(shown[1], (std::array<double, 4>{static_cast<double>(0.1f), 0, 0.5, 0}));
  ASSERT_EQ(ctl->setParamNormalized(3, 0.5), kResultOk);
  EXPECT_EQ(shown.size(), 2u);
  block(false);
  loop->fireTimers();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2], (std::array<double, 4>{0, 0, 0, 0.5}));
  // A block without a switch leaves nothing to tell.
  block(false);
  loop->fireTimers();
  EXPECT_EQ(shown.size(), 3u);

  for (std::thread::id t : threads) EXPECT_EQ(t, std::this_thread::get_id());
  for (std::thread::id t : handler->threads(Kind::RestartComponent)) EXPECT_NE(t, audio);
  ASSERT_EQ(ctl->setComponentHandler(nullptr), kResultOk);
}

}  // namespace
}  // namespace e2e
