// The audio thread renders blocks with automation while the main thread lists and sets
// parameters, selects programs and loads state — the host's usual concurrency. Meant to run
// under ThreadSanitizer; here it also checks that every call succeeds and the program ends valid.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

TEST(Threads, AudioAgainstControllerProgramsAndStateLoads) {
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 256);
  ASSERT_TRUE(q.ok);
  kestle::Result<std::vector<uint8_t>> saved = q.instance->getState();
  ASSERT_TRUE(saved.ok());

  std::atomic<bool> done{false};
  std::atomic<int> failedBlocks{0};
  std::thread audio([&] {
    for (int b = 0; b < 3000; ++b) {
      for (int32_t i = 0; i < 256; ++i) {
        q.block.input(0)[i] = signal(b * 256 + i, 0);
        q.block.input(1)[i] = signal(b * 256 + i, 1);
      }
      if (b % 3 == 0) {
        q.changes.add(0, 17, (b % 10) * 0.1);
        q.changes.add(2, 130, 0.5);
      }
      if (b % 7 == 0) q.changes.add(3, 64, (b % 3) * 0.5);
      if (q.run(256) != kResultOk) failedBlocks.fetch_add(1);
    }
    done = true;
  });

  Vst::IEditController* ctl = q.controller();
  int round = 0;
  while (!done) {
    Vst::String128 text{};
    EXPECT_EQ(ctl->setParamNormalized(1, (round % 5) * 0.25), kResultOk);
    EXPECT_EQ(ctl->setParamNormalized(3, (round % 3) * 0.5), kResultOk);
    EXPECT_EQ(ctl->getParamStringByValue(0, ctl->getParamNormalized(0), text), kResultOk);
    if (round % 4 == 0) {
      EXPECT_FALSE(q.instance->setState(*saved)) << round;
    } else if (round % 4 == 2) {
      EXPECT_TRUE(q.instance->getState().ok());
    }
    ++round;
    std::this_thread::yield();
  }
  audio.join();
  EXPECT_EQ(failedBlocks.load(), 0);
  const double program = ctl->getParamNormalized(3);
  EXPECT_TRUE(program == 0 || program == 0.5 || program == 1) << program;
}

// A state saved while the audio thread switches programs holds one program throughout: the
// program entry, the active program of the custom block and the controls saved for it agree.
TEST(Threads, AStateSavedDuringSwitchesHoldsOneProgram) {
  kestle::Result<std::unique_ptr<kestle::hosting::Module>> module =
      kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 64);
  ASSERT_TRUE(q.ok);
  // Three programs with controls of their own: 0.1, 0.2 … 0.9.
  for (int p = 0; p < 3; ++p) {
    q.changes.add(3, 0, p * 0.5);
    for (uint32 j = 0; j < 3; ++j) q.changes.add(j, 1, (3 * p + j + 1) * 0.1);
    ASSERT_EQ(q.run(64), kResultOk);
  }
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    for (int b = 0; !done.load(); ++b) {
      q.changes.add(3, b % 64, (b % 3) * 0.5);
      EXPECT_EQ(q.run(64), kResultOk);
      blocks.store(b + 1);
    }
  });
  int mixed = 0;
  for (int round = 0; round < 2000 || blocks.load() < 20000; ++round) {
    kestle::Result<std::vector<uint8_t>> state = q.instance->getState();
    ASSERT_TRUE(state.ok());
    ASSERT_EQ(state->size(), 115u);
    const auto entry = [&](size_t i) {
      double v = 0;
      std::memcpy(&v, state->data() + 14 + 12 * i + 4, 8);
      return v;
    };
    const uint8_t active = (*state)[74 + 4];
    bool agrees = entry(3) * 2 == active;
    for (size_t j = 0; j < 3; ++j) {
      float slot = 0;
      std::memcpy(&slot, state->data() + 74 + 5 + 4 * (3 * active + j), 4);
      agrees = agrees && static_cast<float>(entry(j)) == slot;
    }
    mixed += !agrees;
  }
  done = true;
  audio.join();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace e2e
