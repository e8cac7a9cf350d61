/*
 * Checks the common part that processors build on: it holds the bus configuration, the parameter
 * registry and the sample rate, and runs optional hooks. Initialize and SetActive return the
 * hook's error, or success when no hook is set. Going inactive calls the reset hook first and the
 * activation hook second.
 */
#include "framework/plugin/base_processor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/bus/builder.h"

namespace kestle::plugin {
namespace {

TEST(BaseProcessor, WithoutConfigurationGetsTheStereoPairAndAnEmptyRegistry) {
  BaseProcessor base;
  auto buses = base.GetBuses();
  ASSERT_NE(buses, nullptr);
  EXPECT_EQ(buses->GetBusCount(bus::MediaType::Audio, bus::Direction::Input), 1);
  EXPECT_EQ(buses->GetBusCount(bus::MediaType::Audio, bus::Direction::Output), 1);
  EXPECT_EQ(buses->GetBusInfo(bus::MediaType::Audio, bus::Direction::Input, 0)->ChannelCount, 2);
  EXPECT_EQ(buses->GetBusInfo(bus::MediaType::Audio, bus::Direction::Output, 0)->ChannelCount, 2);
  ASSERT_NE(base.GetParameters(), nullptr);
  EXPECT_EQ(base.GetParameters()->Count(), 0);
  // The rate is 0 until Initialize has run.
  EXPECT_EQ(base.SampleRate(), 0);
  EXPECT_EQ(base.GetLatencySamples(), 0);
  EXPECT_EQ(base.GetTailSamples(), 0);
  // Each processor has its own registry and flags.
  BaseProcessor other;
  EXPECT_NE(other.GetParameters(), base.GetParameters());
  // The default bus layout is made per processor; with a shared one, switching this output off
  // would also silence the bus of the other processor.
  ASSERT_FALSE(buses->SetBusActive(bus::MediaType::Audio, bus::Direction::Output, 0, false));
  EXPECT_TRUE(
      other.GetBuses()->findBus(bus::MediaType::Audio, bus::Direction::Output, 0)->Active());
}

TEST(BaseProcessor, KeepsTheConfigurationItIsGiven) {
  auto config = bus::NewBuilder().WithAudioOutput("Mono", 1).MustBuild();
  BaseProcessor base(config);
  // Compares pointers: the configuration is held, not copied.
  EXPECT_EQ(base.GetBuses(), config);
}

TEST(BaseProcessor, InitializeStoresTheRateThenAnswersTheHook) {
  BaseProcessor base;
  EXPECT_FALSE(base.Initialize(44100, 512));
  EXPECT_EQ(base.SampleRate(), 44100);

  Error refused = Error::New("refused");
  double seenRate = 0;
  int32_t seenBlock = 0;
  base.OnInitialize([&](double rate, int32_t block) {
    seenRate = rate;
    seenBlock = block;
    return refused;
  });
  // Returning the same error shows that it is passed through unwrapped.
  EXPECT_TRUE(base.Initialize(96000, 64) == refused);
  EXPECT_EQ(seenRate, 96000);
  EXPECT_EQ(seenBlock, 64);
  // The new rate stays in place even though the hook refused it.
  EXPECT_EQ(base.SampleRate(), 96000);
}

TEST(BaseProcessor, DeactivationResetsBeforeTheActivationHook) {
  BaseProcessor base;
  // Both directions succeed without hooks, so an unset hook must not be called.
  EXPECT_FALSE(base.SetActive(false));
  EXPECT_FALSE(base.SetActive(true));

  // Both hooks write to this list, which records their order.
  std::vector<std::string> calls;
  Error failed = Error::New("failed");
  base.OnReset([&] { calls.push_back("reset"); });
  base.OnSetActive([&](bool active) {
    calls.push_back(active ? "active" : "inactive");
    return active ? Error() : failed;
  });
  // The activation hook fails, but the reset has already run by then.
  EXPECT_TRUE(base.SetActive(false) == failed);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "inactive"}));
  calls.clear();
  EXPECT_FALSE(base.SetActive(true));
  // Activation does not reset.
  EXPECT_EQ(calls, (std::vector<std::string>{"active"}));
}

}  // namespace
}  // namespace kestle::plugin
