// Building and validating bus configurations (framework layer), and the two stereo
// configurations every effect of this framework starts from.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/bus/configuration.h"
#include "support/error.h"
#include "support/result.h"

namespace kestle::bus {

// Thrown by MustBuild: an invalid fixed configuration is a programming error.
class InvalidConfiguration : public std::runtime_error {
 public:
  explicit InvalidConfiguration(Error error)
      : std::runtime_error(error.message()), error_(std::move(error)) {}
  const Error& error() const { return error_; }

 private:
  Error error_;
};

// Used on the thread that constructs the processor. Build answers the builder's own
// configuration, so buses are added before the first Build only.
class Builder {
 public:
  Builder() : config_(std::make_shared<Configuration>()) {}

  // Main audio buses, active by default.
  Builder& WithAudioInput(std::string name, int32_t channels);
  Builder& WithAudioOutput(std::string name, int32_t channels);
  Builder& WithStereoInput(std::string name);
  Builder& WithStereoOutput(std::string name);

  // The first problem: no main output bus, or an audio bus with fewer than 1 or more than 32
  // channels.
  Error Validate() const;
  Result<std::shared_ptr<Configuration>> Build() const;
  // Build, throwing InvalidConfiguration when the configuration is invalid.
  std::shared_ptr<Configuration> MustBuild() const;

 private:
  std::shared_ptr<Configuration> config_;
};

inline constexpr int32_t kMaxChannelCount = 32;

inline Builder NewBuilder() {
  return Builder();
}

// One stereo main input "Stereo In" and one stereo main output "Stereo Out", validated.
std::shared_ptr<Configuration> NewEffectStereo();
inline std::shared_ptr<Configuration> EffectStereo() {
  return NewEffectStereo();
}

// The same two buses assembled without validation: the default of a processor given none.
std::shared_ptr<Configuration> Stereo();

}  // namespace kestle::bus
