// Interface layer: the IAudioProcessor table of the component object; every slot forwards to its
// bridge entry with the instance handle, which the table keeps itself: the audio thread reaches it
// on every block without a virtual call.
#pragma once

#include <cstdint>

#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace kestle::abi {

using Steinberg::int32;
using Steinberg::TBool;
using Steinberg::tresult;
using Steinberg::uint32;
using Steinberg::Vst::BusDirection;
using Steinberg::Vst::IAudioProcessor;
using Steinberg::Vst::ProcessData;
using Steinberg::Vst::ProcessSetup;
using Steinberg::Vst::SpeakerArrangement;

class AudioProcessorTable : public IAudioProcessor {
 public:
  explicit AudioProcessorTable(uintptr_t handle) : handle_(handle) {}

  tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                        SpeakerArrangement* outputs, int32 numOuts) override;
  tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                       SpeakerArrangement& arr) override;
  tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 PLUGIN_API getLatencySamples() override;
  tresult PLUGIN_API setupProcessing(ProcessSetup& setup) override;
  tresult PLUGIN_API setProcessing(TBool state) override;
  tresult PLUGIN_API process(ProcessData& data) override;
  uint32 PLUGIN_API getTailSamples() override;

 private:
  uintptr_t instanceHandle() const { return handle_; }

  const uintptr_t handle_;
};

}  // namespace kestle::abi
