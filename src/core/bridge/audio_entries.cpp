// Framework core: the bridge entries behind IAudioProcessor.
#include <span>

#include "core/bridge/bridge.h"
#include "core/bridge/entry.h"

namespace kestle::core {

// Passes the host's audio calls to the component behind a handle and turns its answers into result
// codes or sample counts. The lookup and the catching are left to withInstance, whose two fallback
// values are 1 for entries that answer a code and 0 for those that answer samples. Two entries
// have work left after the component returns: setup frees what it replaced, and process silences
// the outputs when an exception was caught.
int32_t BridgeAudioSetBusArrangements(Handle handle, const Arrangement* inputs, int32_t numIns,
                                      const Arrangement* outputs, int32_t numOuts) {
  // Checked before the spans are built: a count of -1 cast to size_t would become a huge length. A
  // null array passes when its count is 0.
  if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return 1;
  return withInstance("BridgeAudioSetBusArrangements", handle, 1, 1, [&](componentWrapper& w) {
    return codeOf(
        w.component->SetBusArrangements(std::span(inputs, static_cast<size_t>(numIns)),
                                        std::span(outputs, static_cast<size_t>(numOuts))));
  });
}

int32_t BridgeAudioGetBusArrangement(Handle handle, int32_t dir, int32_t index, Arrangement* arr) {
  return withInstance("BridgeAudioGetBusArrangement", handle, 1, 1, [&](componentWrapper& w) {
    Result<uint64_t> arrangement = w.component->GetBusArrangement(dir, index);
    // The component is asked before arr is checked; on either refusal nothing is written.
    if (!arrangement || !arr) return 1;
    *arr = *arrangement;
    return 0;
  });
}

int32_t BridgeAudioCanProcessSampleSize(Handle handle, int32_t symbolicSize) {
  return withInstance("BridgeAudioCanProcessSampleSize", handle, 1, 1, [&](componentWrapper& w) {
    return codeOf(w.component->CanProcessSampleSize(symbolicSize));
  });
}

uint32_t BridgeAudioGetLatencySamples(Handle handle) {
  // T is named because the literal zeros would deduce int instead of the uint32_t answered here.
  return withInstance<uint32_t>(
      "BridgeAudioGetLatencySamples", handle, 0, 0,
      [&](componentWrapper& w) { return w.component->GetLatencySamples(); });
}

int32_t BridgeAudioSetupProcessing(Handle handle, const Steinberg::Vst::ProcessSetup* setup) {
  const int32_t code = withInstance(
      "BridgeAudioSetupProcessing", handle, 1, 1,
      [&](componentWrapper& w) { return codeOf(w.component->SetupProcessing(setup)); });
  // The context the setup replaced goes now, outside the instance's lock and the entry's reading.
  recoverPanic("BridgeAudioSetupProcessing", [] { reclaimBehindEntries(); });
  return code;
}

int32_t BridgeAudioSetProcessing(Handle handle, uint8_t state) {
  return withInstance("BridgeAudioSetProcessing", handle, 1, 1, [&](componentWrapper& w) {
    return codeOf(w.component->SetProcessing(state != 0));
  });
}

int32_t BridgeAudioProcess(Handle handle, Steinberg::Vst::ProcessData* data) {
  // codeOf yields only 0 or 1 and an unknown handle yields 1, so -1 can only mean a caught
  // exception.
  constexpr int32_t kCaught = -1;
  const int32_t code =
      withInstance("BridgeAudioProcess", handle, 1, kCaught,
                   [&](componentWrapper& w) { return codeOf(w.component->Process(data)); });
  if (code != kCaught) return code;
  // A failure inside the block may have left the outputs half written; the host must not play
  // them, and must hear that the block failed.
  withInstance("BridgeAudioProcess", handle, 0, 0, [&](componentWrapper& w) {
    // This is a second lookup, because the first reading ended as the exception unwound. If the
    // handle is gone by now, or the component is not a componentImpl, nothing is silenced and the
    // host still hears 1.
    if (componentImpl* impl = implOf(w)) impl->silenceMappedOutputs(data);
    return 0;
  });
  return 1;
}

uint32_t BridgeAudioGetTailSamples(Handle handle) {
  return withInstance<uint32_t>("BridgeAudioGetTailSamples", handle, 0, 0,
                                [&](componentWrapper& w) { return w.component->GetTailSamples(); });
}

}  // namespace kestle::core
