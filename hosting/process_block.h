// Host side: the records of one stereo processing call. A ProcessBlock owns two stereo buses of
// float buffers sized once, the AudioBusBuffers and the ProcessData that point at them, and a
// ProcessContext; a host fills the inputs, calls process(block.data(n)) and reads the outputs.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace kestle::hosting {

// The setup a host passes before activating: 32-bit samples.
Steinberg::Vst::ProcessSetup processSetup(double sampleRate, int32_t maxBlock,
                                          int32_t processMode = Steinberg::Vst::kOffline);

class ProcessBlock {
 public:
  static constexpr int kChannels = 2;

  explicit ProcessBlock(int32_t maxFrames, double sampleRate = 48000.0);

  int32_t maxFrames() const { return maxFrames_; }
  float* input(int channel) { return in_[static_cast<size_t>(channel)].data(); }
  float* output(int channel) { return out_[static_cast<size_t>(channel)].data(); }
  // Zeroes both buses.
  void silence();

  // The context the next calls carry: the position advances with each data() call.
  Steinberg::Vst::ProcessContext& context() { return context_; }
  // The mode the ProcessData reports; match the setup's (offline by default).
  void setProcessMode(int32_t mode) { processMode_ = mode; }

  // The ProcessData for numSamples frames (at most maxFrames) with the given lists (any may be
  // null). The context's projectTimeSamples is the frame count handed out before this call.
  Steinberg::Vst::ProcessData& data(int32_t numSamples,
                                    Steinberg::Vst::IParameterChanges* inputChanges = nullptr,
                                    Steinberg::Vst::IEventList* inputEvents = nullptr,
                                    Steinberg::Vst::IEventList* outputEvents = nullptr,
                                    Steinberg::Vst::IParameterChanges* outputChanges = nullptr);

 private:
  int32_t maxFrames_;
  std::array<std::vector<float>, kChannels> in_, out_;
  std::array<float*, kChannels> inPointers_{}, outPointers_{};
  Steinberg::Vst::AudioBusBuffers inBus_, outBus_;
  Steinberg::Vst::ProcessContext context_{};
  Steinberg::Vst::ProcessData data_;
  int64_t position_ = 0;
  int32_t processMode_ = Steinberg::Vst::kOffline;
};

}  // namespace kestle::hosting
