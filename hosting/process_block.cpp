// Host side: the stereo process records.
#include "hosting/process_block.h"

#include <algorithm>

namespace kestle::hosting {

using namespace Steinberg;

// Builds the records a VST 3 host passes to a processor, for one stereo input and one stereo
// output bus of 32-bit samples. ProcessBlock owns the sample buffers and wires the bus records to
// them once; data() then refreshes the per-block fields and moves the time forward. Its record and
// the setup name the same sample size, which the processor relies on to pick the right buffer
// pointers.
Vst::ProcessSetup processSetup(double sampleRate, int32_t maxBlock, int32_t processMode) {
  Vst::ProcessSetup setup{};
  setup.processMode = processMode;
  setup.symbolicSampleSize = Vst::kSample32;
  setup.maxSamplesPerBlock = maxBlock;
  setup.sampleRate = sampleRate;
  return setup;
}

ProcessBlock::ProcessBlock(int32_t maxFrames, double sampleRate) : maxFrames_(maxFrames) {
  for (int c = 0; c < kChannels; ++c) {
    in_[static_cast<size_t>(c)].assign(static_cast<size_t>(maxFrames), 0.0f);
    out_[static_cast<size_t>(c)].assign(static_cast<size_t>(maxFrames), 0.0f);
    // The bus records reach the samples through these raw pointers, so the vectors must not be
    // resized afterwards.
    inPointers_[static_cast<size_t>(c)] = in_[static_cast<size_t>(c)].data();
    outPointers_[static_cast<size_t>(c)] = out_[static_cast<size_t>(c)].data();
  }
  inBus_.numChannels = kChannels;
  inBus_.channelBuffers32 = inPointers_.data();
  outBus_.numChannels = kChannels;
  outBus_.channelBuffers32 = outPointers_.data();
  context_.sampleRate = sampleRate;
  context_.tempo = 120.0;
  context_.timeSigNumerator = 4;
  context_.timeSigDenominator = 4;
  // These flags tell the plug-in which context fields it may read; here tempo and time signature
  // are declared valid.
  context_.state = Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid;
}

void ProcessBlock::silence() {
  for (int c = 0; c < kChannels; ++c) {
    std::fill(in_[static_cast<size_t>(c)].begin(), in_[static_cast<size_t>(c)].end(), 0.0f);
    std::fill(out_[static_cast<size_t>(c)].begin(), out_[static_cast<size_t>(c)].end(), 0.0f);
  }
}

Vst::ProcessData& ProcessBlock::data(int32_t numSamples, Vst::IParameterChanges* inputChanges,
                                     Vst::IEventList* inputEvents, Vst::IEventList* outputEvents,
                                     Vst::IParameterChanges* outputChanges) {
  // A request beyond the buffers is cut: with maxFrames_ at 64, asking for 100 gives 64.
  numSamples = std::clamp(numSamples, 0, maxFrames_);
  // The plug-in may have set the output flags in the last call, and a stale flag would mark
  // sounding channels as silent.
  inBus_.silenceFlags = 0;
  outBus_.silenceFlags = 0;
  context_.projectTimeSamples = position_;
  // Call data() once per block, as each call advances the time: blocks of 64 and 56 start at 0 and
  // 64, and the next one at 120.
  position_ += numSamples;
  data_.processMode = processMode_;
  data_.symbolicSampleSize = Vst::kSample32;
  data_.numSamples = numSamples;
  data_.numInputs = 1;
  data_.numOutputs = 1;
  data_.inputs = &inBus_;
  data_.outputs = &outBus_;
  data_.inputParameterChanges = inputChanges;
  data_.outputParameterChanges = outputChanges;
  data_.inputEvents = inputEvents;
  data_.outputEvents = outputEvents;
  data_.processContext = &context_;
  // The same record is returned each time, so the next call overwrites what an earlier reference
  // shows.
  return data_;
}

}  // namespace kestle::hosting
