// Quillon, both classes, in a host that holds its own lock across its calls into the plug-in and
// takes it again in restartComponent, as Ardour does: program switches made in every way — the
// host's own selection with processing off, one held while processing is on, automation on the
// audio thread, one held while the host has stopped calling process — reach the host only outside
// its calls, on the thread that initialized the instance, at the next tick of its run loop or the
// end of its next query; none would hang it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <thread>

#include "hosting/locking_handler.h"
#include "hosting/run_loop.h"
#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

using kestle::hosting::LockedRestart;
using kestle::hosting::LockingComponentHandler;
using kestle::hosting::Module;
using kestle::hosting::RunLoopRecorder;

struct Controls {
  std::array<double, 4> values;  // Delay Length, Dry Mix, Wet Mix, Program
  bool operator==(const Controls&) const = default;
};

Controls shown(Vst::IEditController* ctl) {
  return {{ctl->getParamNormalized(0), ctl->getParamNormalized(1), ctl->getParamNormalized(2),
           ctl->getParamNormalized(3)}};
}

TEST(ProgramSwitchNotice, NeverInsideTheHostsCallsAndAtTheNextSafeMoment) {
  kestle::Result<std::unique_ptr<Module>> module = Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  enum class Moment { RunLoopTick, Query };
  struct Case {
    const char* name;
    bool headless;
    Moment moment;
  } cases[] = {
      {"Quillon, run-loop tick", false, Moment::RunLoopTick},
      {"Quillon, query", false, Moment::Query},
      {"Quillon (Headless), run-loop tick", true, Moment::RunLoopTick},
      {"Quillon (Headless), query", true, Moment::Query},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Quillon q(**module, 48000, 64, c.headless);
    ASSERT_TRUE(q.ok);
    Vst::IEditController* ctl = q.controller();
    auto loop = kestle::hosting::make<RunLoopRecorder>();
    auto host = kestle::hosting::make<LockingComponentHandler>(
        c.moment == Moment::RunLoopTick ? loop->unknown() : nullptr);
    ASSERT_EQ(host->call([&] { return ctl->setComponentHandler(host.get()); }), kResultOk);
    // The safe moment the case's host gives; the host calls from its UI thread, outside its lock.
    const std::function<void()> moment = [&] {
      if (c.moment == Moment::RunLoopTick) {
        loop->fireTimers();
      } else {
        ctl->getParameterCount();
      }
    };
    ctl->getParameterCount();  // hosts list the parameters once they gave the handler
    const auto tellsOnce = [&](const char* what) {
      SCOPED_TRACE(what);
      EXPECT_EQ(host->restartCount(Vst::kParamValuesChanged), 0u);
      moment();
      const std::vector<LockedRestart> restarts = host->restarts();
      ASSERT_EQ(restarts.size(), 1u);
      EXPECT_EQ(restarts[0].flags, Vst::kParamValuesChanged);
      EXPECT_EQ(restarts[0].thread, std::this_thread::get_id());
      EXPECT_FALSE(restarts[0].insideHostCall);
      EXPECT_FALSE(restarts[0].wouldHang);
      host->clear();
      moment();
      EXPECT_TRUE(host->restarts().empty());
    };
    const auto locked = [&](auto&& body) { return host->call(body); };
    const auto block = [&](double program) {
      std::thread audio([&] {
        if (program >= 0) q.changes.add(3, 10, program);
        EXPECT_EQ(locked([&] { return q.run(64); }), kResultOk);
      });
      audio.join();
    };

    // Processing off: two switches in a row, then one while deactivated.
    ASSERT_EQ(locked([&] { return q.processor()->setProcessing(false); }), kResultOk);
    ASSERT_EQ(locked([&] { return ctl->setParamNormalized(3, 0.5); }), kResultOk);
    tellsOnce("a first switch");
    ASSERT_EQ(locked([&] { return ctl->setParamNormalized(3, 0.0); }), kResultOk);
    ASSERT_EQ(locked([&] { return ctl->setParamNormalized(3, 1.0); }), kResultOk);
    tellsOnce("two switches");
    EXPECT_EQ(shown(ctl).values[3], 1.0);
    ASSERT_EQ(locked([&] { return q.instance->component()->setActive(false); }), kResultOk);
    ASSERT_EQ(locked([&] { return ctl->setParamNormalized(3, 0.0); }), kResultOk);
    ASSERT_EQ(locked([&] { return q.instance->component()->setActive(true); }), kResultOk);
    tellsOnce("a switch while deactivated");

    // Processing on: a held selection the next block applies, then automation.
    ASSERT_EQ(locked([&] { return q.processor()->setProcessing(true); }), kResultOk);
    ASSERT_EQ(locked([&] { return ctl->setParamNormalized(3, 0.5); }), kResultOk);
    block(-1);
    tellsOnce("a held selection");
    EXPECT_EQ(shown(ctl).values[3], 0.5);
    block(1.0);
    tellsOnce("automation");
    // The host re-reads the program's controls: program 2's slot was never written, all zero.
    EXPECT_EQ(shown(ctl), (Controls{{0, 0, 0, 1.0}}));
    // A host that stops calling process: a held selection lands at a moment once no block came
    // since the one before, and is told there.
    ASSERT_EQ(locked([&] { return ctl->setParamNormalized(3, 0.5); }), kResultOk);
    tellsOnce("a selection no block picks up");
    EXPECT_EQ(shown(ctl).values[3], 0.5);
    ASSERT_EQ(locked([&] { return ctl->setComponentHandler(nullptr); }), kResultOk);
  }
}

}  // namespace
}  // namespace e2e
