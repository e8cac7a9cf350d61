// Base processor (framework layer).
#include "framework/plugin/base_processor.h"

#include "framework/bus/builder.h"

namespace kestle::plugin {

// Holds the shared registry, buses and sample rate, and passes lifecycle calls on to optional
// hooks; an unset hook yields an empty Error.
BaseProcessor::BaseProcessor(std::shared_ptr<bus::Configuration> buses)
    : params_(std::make_shared<param::Registry>()),
      buses_(buses ? std::move(buses) : bus::Stereo()) {}

Error BaseProcessor::Initialize(double sampleRate, int32_t maxBlockSize) {
  // Stored before the hook runs, so the hook can already read the new rate through SampleRate.
  sampleRate_.store(sampleRate, std::memory_order_release);
  return onInitialize_ ? onInitialize_(sampleRate, maxBlockSize) : Error();
}

Error BaseProcessor::SetActive(bool active) {
  if (!active && onReset_) onReset_();
  return onSetActive_ ? onSetActive_(active) : Error();
}

}  // namespace kestle::plugin
