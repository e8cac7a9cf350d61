// Interface layer: IAudioProcessor slots.
#include "abi/component/audio_processor_table.h"

#include "core/bridge/bridge.h"

namespace kestle::abi {

namespace bridge = kestle::core;

// Hands the host's audio calls to the core's bridge functions and returns their answers unchanged.
// Each slot adds the handle the table was constructed with, read through the non-virtual
// instanceHandle(). Structures that the interface passes by reference go on as pointers to the
// host's own objects, so whatever the bridge writes there reaches the host directly.
tresult AudioProcessorTable::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) {
  return bridge::BridgeAudioSetBusArrangements(instanceHandle(), inputs, numIns, outputs, numOuts);
}

tresult AudioProcessorTable::getBusArrangement(BusDirection dir, int32 index,
                                               SpeakerArrangement& arr) {
  return bridge::BridgeAudioGetBusArrangement(instanceHandle(), dir, index, &arr);
}

tresult AudioProcessorTable::canProcessSampleSize(int32 symbolicSampleSize) {
  return bridge::BridgeAudioCanProcessSampleSize(instanceHandle(), symbolicSampleSize);
}

uint32 AudioProcessorTable::getLatencySamples() {
  return bridge::BridgeAudioGetLatencySamples(instanceHandle());
}

tresult AudioProcessorTable::setupProcessing(ProcessSetup& setup) {
  return bridge::BridgeAudioSetupProcessing(instanceHandle(), &setup);
}

tresult AudioProcessorTable::setProcessing(TBool state) {
  return bridge::BridgeAudioSetProcessing(instanceHandle(), state);
}

// Passes on the address of the host's block data; this layer copies nothing.
tresult AudioProcessorTable::process(ProcessData& data) {
  return bridge::BridgeAudioProcess(instanceHandle(), &data);
}

uint32 AudioProcessorTable::getTailSamples() {
  return bridge::BridgeAudioGetTailSamples(instanceHandle());
}

}  // namespace kestle::abi
