// Framework core: componentImpl's audio-processor queries — bus arrangements, sample sizes,
// latency and tail — and the processing switch. Setup is in process_setup.cpp, the block path in
// process_block.cpp and process_chunks.cpp.
#include "core/component/component_impl.h"

#include "framework/bus/host_bus_info.h"
#include "vst3/errors.h"

namespace kestle::core {

namespace {

// Arrangements are accepted only when they equal the current ones, bus by bus.
bool sameArrangements(const bus::Configuration* config, bus::Direction dir,
                      std::span<const Arrangement> wanted) {
  const int32_t count = config ? config->GetBusCount(bus::MediaType::Audio, dir) : 0;
  if (static_cast<size_t>(count) != wanted.size()) return false;
  for (int32_t i = 0; i < count; ++i) {
    const bus::Info* b = config->findBus(bus::MediaType::Audio, dir, i);
    if (!b || bus::speakerArrangement(b->ChannelCount) != wanted[i]) return false;
  }
  return true;
}

}  // namespace

Error componentImpl::SetBusArrangements(std::span<const Arrangement> inputs,
                                        std::span<const Arrangement> outputs) {
  reportHostCall("IAudioProcessor.setBusArrangements",
                 {static_cast<int64_t>(inputs.size()), static_cast<int64_t>(outputs.size()), 0});
  std::shared_ptr<bus::Configuration> config = busesOrProcessor();
  if (!sameArrangements(config.get(), bus::Direction::Input, inputs) ||
      !sameArrangements(config.get(), bus::Direction::Output, outputs)) {
    return vst3::ErrInvalidArgument;
  }
  return Error();
}

Result<uint64_t> componentImpl::GetBusArrangement(int32_t dir, int32_t index) {
  reportHostCall("IAudioProcessor.getBusArrangement", {dir, index, 0});
  std::shared_ptr<bus::Configuration> config = busesOrProcessor();
  const bus::Info* b =
      config ? config->findBus(bus::MediaType::Audio, static_cast<bus::Direction>(dir), index)
             : nullptr;
  if (!b) return bus::ErrBusNotFound;
  return bus::speakerArrangement(b->ChannelCount);
}

Error componentImpl::CanProcessSampleSize(int32_t symbolicSize) {
  reportHostCall("IAudioProcessor.canProcessSampleSize", {symbolicSize, 0, 0});
  return symbolicSize == Steinberg::Vst::kSample32 ? Error() : vst3::ErrNotImplemented;
}

uint32_t componentImpl::GetLatencySamples() {
  reportHostCall("IAudioProcessor.getLatencySamples");
  return processor_ ? static_cast<uint32_t>(processor_->GetLatencySamples()) : 0;
}

// A tail counts samples at the host's rate: before a setup named one there is none.
uint32_t componentImpl::GetTailSamples() {
  reportHostCall("IAudioProcessor.getTailSamples");
  if (!processor_ || !setUp.load(std::memory_order_acquire)) return 0;
  return static_cast<uint32_t>(processor_->GetTailSamples());
}

Error componentImpl::SetProcessing(bool state) {
  reportHostCall("IAudioProcessor.setProcessing", {state ? 1 : 0, 0, 0});
  if (auto* hook = dynamic_cast<plugin::ProcessingStateProcessor*>(processor_.get())) {
    if (Error e = hook->SetProcessing(state)) return e;
  }
  // The program mark is set before processing goes on and cleared after it went off, so a
  // selection made meanwhile is held for the blocks. It never waits: a switch under way keeps
  // the switching bit, and blocks hold their own program changes until it is done.
  if (state && programs) programs->markProcessing(true);
  processing.store(state, std::memory_order_seq_cst);
  if (!state && programs) programs->markProcessing(false);
  return Error();
}

}  // namespace kestle::core
