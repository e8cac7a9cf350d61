// Framework core: componentImpl, the framework's per-instance object. It holds the effect's
// processor and everything the framework keeps for the instance, and implements the Component
// operations the bridge calls: lifecycle and buses here (lifecycle.cpp, buses.cpp), processing
// (audio.cpp), the controller surface (controller.cpp) and state (state.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "core/component/component.h"
#include "core/component/factory_programs.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"

namespace kestle::core {

class componentWrapper;

inline const Error ErrNoProcessor = Error::New("component has no processor");
inline const Error ErrNoRegistry = Error::New("processor has no parameter registry");

class componentImpl final : public Component {
 public:
  // newComponent: the processor and a process context for blocks of up to 8192 samples. Main
  // thread (instance creation).
  explicit componentImpl(std::unique_ptr<plugin::Processor> processor);

  // Any thread. The processor's registry, or ErrNoProcessor / ErrNoRegistry.
  Result<param::Registry*> parameterRegistry() const;
  // Any thread: reports a host call to the observing processor, if any.
  void reportHostCall(std::string_view method, std::array<int64_t, 3> ints = {}, double value = 0);

  // Lifecycle and buses; main thread unless noted.
  Error Initialize(void* hostContext) override;
  Error Terminate() override;
  // Any thread: all zero, the component is its own controller.
  plugin::ClassID GetControllerClassID() override;
  Error SetIOMode(int32_t mode) override;
  // Any thread.
  int32_t GetBusCount(int32_t type, int32_t dir) override;
  // Any thread. ErrNotImplemented for a bus that does not exist.
  Result<bus::Info> GetBusInfo(int32_t type, int32_t dir, int32_t index) override;
  Error ActivateBus(int32_t type, int32_t dir, int32_t index, bool state) override;
  // Deactivation drops pending parameter changes and queued events first.
  Error SetActive(bool state) override;

  // Processing (audio.cpp). Process on the audio thread, the rest on the main thread.
  Error SetBusArrangements(std::span<const Arrangement> inputs,
                           std::span<const Arrangement> outputs) override;
  Result<uint64_t> GetBusArrangement(int32_t dir, int32_t index) override;
  Error CanProcessSampleSize(int32_t symbolicSize) override;
  // Any thread.
  uint32_t GetLatencySamples() override;
  uint32_t GetTailSamples() override;
  Error SetupProcessing(const Steinberg::Vst::ProcessSetup* setup) override;
  Error SetProcessing(bool state) override;
  Error Process(Steinberg::Vst::ProcessData* data) override;

  // Controller surface (controller.cpp); main thread.
  int32_t GetParameterCount() override;
  Result<Steinberg::Vst::ParameterInfo> GetParameterInfo(int32_t index) override;
  Result<std::string> GetParamStringByValue(uint32_t id, double normalized) override;
  Result<double> GetParamValueByString(uint32_t id, std::string_view text) override;
  double NormalizedParamToPlain(uint32_t id, double normalized) override;
  double PlainParamToNormalized(uint32_t id, double plain) override;
  // Any thread.
  double GetParamNormalized(uint32_t id) override;
  Error SetParamNormalized(uint32_t id, double normalized) override;

  // State (state.cpp); main thread.
  Result<std::vector<uint8_t>> GetState() override;
  Error SetState(std::span<const uint8_t> bytes) override;

  plugin::Processor* processor() const { return processor_.get(); }
  // The current process context. Any thread.
  std::shared_ptr<process::Context> processContext() const { return processCtx.load(); }

  // Set by instance creation before the instance is registered, not changed afterwards.
  std::unique_ptr<factoryPrograms> programs;
  componentWrapper* wrapper = nullptr;

 private:
  // The bus configuration stored by initialize, else the processor's own.
  std::shared_ptr<bus::Configuration> busesOrProcessor() const;

  std::unique_ptr<plugin::Processor> processor_;
  plugin::HostCallObserver* hostCallObserver = nullptr;
  std::atomic<std::shared_ptr<process::Context>> processCtx;
  std::atomic<std::shared_ptr<bus::Configuration>> busConfig;
  std::atomic<int32_t> maxBlockSize{8192};
  // Guarded by mu.
  bool active = false;
  bool terminated = false;
  // Serialises setActive, terminate and setupProcessing.
  std::mutex mu;
};

}  // namespace kestle::core
