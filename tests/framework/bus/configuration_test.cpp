/*
 * Checks how a bus configuration is built, queried and switched. Lookups go by media type,
 * direction and index and hand back an optional Info snapshot; switching a bus goes through the
 * configuration and reports failure as an Error that tests false on success. Snapshots share their
 * activation flag with the configuration they came from, so the order of taking a snapshot and
 * switching a bus matters. The Builder tests cover the path from added buses through Validate to
 * Build or MustBuild.
 */
#include "framework/bus/configuration.h"

#include <gtest/gtest.h>

#include "framework/bus/builder.h"

namespace kestle::bus {
namespace {

constexpr auto kAudio = MediaType::Audio;
constexpr auto kEvent = MediaType::Event;
constexpr auto kIn = Direction::Input;
constexpr auto kOut = Direction::Output;

TEST(Configuration, EffectStereoHasOneStereoMainBusEachWay) {
  for (auto config : {EffectStereo(), Stereo()}) {
    EXPECT_EQ(config->GetBusCount(kAudio, kIn), 1);
    EXPECT_EQ(config->GetBusCount(kAudio, kOut), 1);
    EXPECT_EQ(config->GetBusCount(kEvent, kIn), 0);
    EXPECT_EQ(config->GetBusCount(kEvent, kOut), 0);
    // A media type outside the two enumerators counts as having no buses; it is not an error.
    EXPECT_EQ(config->GetBusCount(static_cast<MediaType>(2), kOut), 0);
    struct Want {
      Direction direction;
      const char* name;
    } wants[] = {{kIn, "Stereo In"}, {kOut, "Stereo Out"}};
    for (const Want& w : wants) {
      std::optional<Info> info = config->GetBusInfo(kAudio, w.direction, 0);
      // ASSERT stops the test here, because the lines below dereference the optional.
      ASSERT_TRUE(info);
      EXPECT_EQ(info->MediaType, kAudio);
      EXPECT_EQ(info->Direction, w.direction);
      EXPECT_EQ(info->Name, w.name);
      EXPECT_EQ(info->ChannelCount, 2);
      EXPECT_EQ(info->BusType, Type::Main);
      EXPECT_TRUE(info->IsActive);
      EXPECT_TRUE(info->Active());
      EXPECT_TRUE(info->DefaultActive());
    }
  }
}

TEST(Configuration, IndicesCountOnlyBusesOfTheSameDirection) {
  // Inputs and outputs are interleaved, so the position in the builder chain differs from the
  // index: "Side In" is added fourth but is input 1.
  auto config = NewBuilder()
                    .WithAudioOutput("Main Out", 2)
                    .WithAudioInput("Main In", 2)
                    .WithAudioOutput("Aux Out", 1)
                    .WithAudioInput("Side In", 1)
                    .MustBuild();
  EXPECT_EQ(config->GetBusCount(kAudio, kIn), 2);
  EXPECT_EQ(config->GetBusCount(kAudio, kOut), 2);
  EXPECT_EQ(config->GetBusInfo(kAudio, kIn, 1)->Name, "Side In");
  EXPECT_EQ(config->GetBusInfo(kAudio, kOut, 1)->Name, "Aux Out");
  // Two outputs give indices 0 and 1. Index 2 must fail although four buses exist in total.
  EXPECT_FALSE(config->GetBusInfo(kAudio, kOut, 2));
  EXPECT_FALSE(config->GetBusInfo(kAudio, kOut, -1));
  EXPECT_FALSE(config->GetBusInfo(static_cast<MediaType>(-1), kOut, 0));
}

TEST(Configuration, MissingBusesAreNotFound) {
  auto config = EffectStereo();
  EXPECT_FALSE(config->GetBusInfo(kAudio, kOut, 1));
  // The message prints enumerators as numbers: Event is 1 and Input is 0.
  Error err = config->SetBusActive(kEvent, kIn, 0, true);
  EXPECT_TRUE(is(err, ErrBusNotFound));
  EXPECT_EQ(err.message(), "bus not found: mediaType=1, direction=0, index=0");
  // Values outside the enumerations and a negative index are reported as given, not clamped.
  EXPECT_EQ(config->SetBusActive(static_cast<MediaType>(5), static_cast<Direction>(7), -2, true)
                .message(),
            "bus not found: mediaType=5, direction=7, index=-2");
}

TEST(Configuration, ActivationIsSharedByEarlierAndLaterSnapshots) {
  auto config = EffectStereo();
  Info before = *config->GetBusInfo(kAudio, kOut, 0);
  ASSERT_FALSE(config->SetBusActive(kAudio, kOut, 0, false));
  Info after = *config->GetBusInfo(kAudio, kOut, 0);
  // This copy was taken while the bus was on, yet it reads off: Active() follows the shared flag,
  // not the moment of the copy.
  EXPECT_FALSE(before.Active());
  EXPECT_FALSE(after.Active());
  // The plain field holds the state at the time of the snapshot, and this one was taken after the
  // switch.
  EXPECT_FALSE(after.IsActive);
  // The default is kept apart from the current state, so switching the bus does not alter it.
  EXPECT_TRUE(before.DefaultActive());
  EXPECT_TRUE(after.DefaultActive());
  EXPECT_FALSE(config->findBus(kAudio, kOut, 0)->Active());
  // The input is untouched.
  EXPECT_TRUE(config->GetBusInfo(kAudio, kIn, 0)->Active());
  ASSERT_FALSE(config->SetBusActive(kAudio, kOut, 0, true));
  EXPECT_TRUE(before.Active());
}

TEST(Configuration, ABusWithoutSharedFlagUsesItsOwnField) {
  // An Info made by hand belongs to no configuration. With one field for both, setActive(false)
  // changes the default as well.
  Info plain;
  plain.IsActive = true;
  EXPECT_TRUE(plain.Active());
  EXPECT_TRUE(plain.DefaultActive());
  plain.setActive(false);
  EXPECT_FALSE(plain.Active());
  EXPECT_FALSE(plain.DefaultActive());
}

TEST(Builder, ValidationNamesTheFirstProblem) {
  struct Case {
    const char* what;
    Builder builder;
    Error target;
    std::string message;
  } cases[] = {
      {"inputs only", NewBuilder().WithStereoInput("In"), ErrNoMainOutputBus,
       "configuration must have at least one main output bus (audio or event)"},
      {"nothing", NewBuilder(), ErrNoMainOutputBus,
       "configuration must have at least one main output bus (audio or event)"},
      {"33 channels", NewBuilder().WithAudioOutput("Wide", 33), ErrChannelCountTooHigh,
       "channel count exceeds maximum: 33 exceeds 32 for bus \"Wide\""},
      {"0 channels", NewBuilder().WithAudioInput("Empty", 0).WithStereoOutput("Out"),
       ErrInvalidChannelCount, "invalid channel count 0 for bus \"Empty\""},
      {"negative channels", NewBuilder().WithStereoOutput("Out").WithAudioInput("N", -4),
       ErrInvalidChannelCount, "invalid channel count -4 for bus \"N\""},
  };
  // One builder goes through Validate, Build and MustBuild in turn, so none of these calls may use
  // it up or alter its verdict.
  for (Case& c : cases) {
    Error err = c.builder.Validate();
    EXPECT_TRUE(is(err, c.target)) << c.what;
    EXPECT_EQ(err.message(), c.message) << c.what;
    EXPECT_FALSE(c.builder.Build().ok()) << c.what;
    EXPECT_THROW(c.builder.MustBuild(), InvalidConfiguration) << c.what;
  }
  // 32 channels is the highest count accepted; 33 fails above.
  EXPECT_FALSE(NewBuilder().WithAudioOutput("Wide", 32).Validate());
}

TEST(Builder, MustBuildCarriesTheValidationError) {
  // EXPECT_THROW would check the type alone; catching the exception gives access to the error it
  // carries.
  try {
    NewBuilder().WithStereoInput("In").MustBuild();
    FAIL() << "no exception";
  } catch (const InvalidConfiguration& e) {
    EXPECT_TRUE(e.error() == ErrNoMainOutputBus);
    EXPECT_STREQ(e.what(), ErrNoMainOutputBus.message().c_str());
  }
}

}  // namespace
}  // namespace kestle::bus
