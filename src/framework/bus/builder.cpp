// Bus configuration building and validation (framework layer).
#include "framework/bus/builder.h"

#include "support/format.h"

namespace kestle::bus {

// Collects audio buses in a shared Configuration through chained calls and checks them only when
// the result is asked for. The With methods append without looking at the channel count; Build
// runs Validate and returns either its error or the configuration, and MustBuild turns that error
// into an exception. Buses keep the order of the calls, which decides the index they are later
// found by.
Builder& Builder::WithAudioInput(std::string name, int32_t channels) {
  config_->audioBuses_.push_back(
      newInfo(MediaType::Audio, Direction::Input, channels, std::move(name)));
  return *this;
}

Builder& Builder::WithAudioOutput(std::string name, int32_t channels) {
  config_->audioBuses_.push_back(
      newInfo(MediaType::Audio, Direction::Output, channels, std::move(name)));
  return *this;
}

Builder& Builder::WithStereoInput(std::string name) {
  return WithAudioInput(std::move(name), 2);
}

Builder& Builder::WithStereoOutput(std::string name) {
  return WithAudioOutput(std::move(name), 2);
}

Error Builder::Validate() const {
  auto isMainOutput = [](const Info& b) {
    return b.Direction == Direction::Output && b.BusType == Type::Main;
  };
  bool hasMainOutput = false;
  // A main output of either media type is enough, and this check comes before the channel counts:
  // a lone input with 0 channels is reported as ErrNoMainOutputBus.
  for (const Info& b : config_->audioBuses_) hasMainOutput = hasMainOutput || isMainOutput(b);
  for (const Info& b : config_->eventBuses_) hasMainOutput = hasMainOutput || isMainOutput(b);
  if (!hasMainOutput) return ErrNoMainOutputBus;

  // Stops at the first bad bus in the order added, so 40 channels followed by 0 reports the 40.
  // Exactly kMaxChannelCount channels pass.
  for (const Info& b : config_->audioBuses_) {
    if (b.ChannelCount <= 0) {
      return errorf("%w %d for bus %q", ErrInvalidChannelCount, b.ChannelCount, b.Name);
    }
    if (b.ChannelCount > kMaxChannelCount) {
      return errorf("%w: %d exceeds %d for bus %q", ErrChannelCountTooHigh, b.ChannelCount,
                    kMaxChannelCount, b.Name);
    }
  }
  return Error();
}

Result<std::shared_ptr<Configuration>> Builder::Build() const {
  if (Error err = Validate()) return err;
  return config_;
}

std::shared_ptr<Configuration> Builder::MustBuild() const {
  Result<std::shared_ptr<Configuration>> built = Build();
  if (!built.ok()) throw InvalidConfiguration(built.error());
  return std::move(built).value();
}

std::shared_ptr<Configuration> NewEffectStereo() {
  return NewBuilder().WithStereoInput("Stereo In").WithStereoOutput("Stereo Out").MustBuild();
}

std::shared_ptr<Configuration> Stereo() {
  auto config = std::make_shared<Configuration>();
  config->audioBuses_.push_back(newInfo(MediaType::Audio, Direction::Input, 2, "Stereo In"));
  config->audioBuses_.push_back(newInfo(MediaType::Audio, Direction::Output, 2, "Stereo Out"));
  return config;
}

}  // namespace kestle::bus
