// Framework core: componentImpl, the framework's per-instance object. It holds the effect's
// processor and everything the framework keeps for the instance, and implements the Component
// operations the bridge calls: lifecycle and buses here (lifecycle.cpp, buses.cpp), processing
// (audio.cpp, process_setup.cpp, process_block.cpp, process_chunks.cpp), the controller surface
// (controller.cpp) and state (state.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/component/component.h"
#include "core/component/factory_programs.h"
#include "core/component/main_thread_route.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"
#include "midi/event.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "support/published.h"

namespace kestle::core {

class componentWrapper;

inline const Error ErrNoProcessor = Error::New("component has no processor");
inline const Error ErrNoRegistry = Error::New("processor has no parameter registry");
inline const Error errNilProcessSetup = Error::New("setup processing: nil process setup");
inline const Error errNilProcessData = Error::New("process: nil process data");
inline const Error errNoProcessConfig = Error::New("process: processing not set up");
inline const Error errSampleSize = Error::New("process: host requested an unsupported sample size");

// What one processing setup makes for the blocks after it: the context and the reused per-chunk
// lists sized for its buses. Published and replaced as a whole, so a block always works on one
// complete set.
struct processResources {
  std::unique_ptr<process::Context> ctx;
  // The block's channel entries, kept while its chunks narrow the context's entries in place.
  std::vector<process::Channel> blockInput, blockOutput;
  std::vector<midi::Event> outputEvents;
  // Event output bus 0, when the configuration has one.
  std::optional<bus::Info> noteOutputBus;
  // The registry's parameters at setup, sorted by ID, so that a block finds the target of a
  // change without the registry's lock. Parameters are never removed, so the pointers live as
  // long as the registry; an ID missing here is looked up in the registry itself.
  std::vector<std::pair<uint32_t, param::Parameter*>> parameters;
  // What the context's channel lists were mapped from, so that a block whose host buffers have
  // the same shape keeps them instead of mapping again (process_block.cpp). Audio thread.
  struct hostShape {
    const void* buses = nullptr;
    int32_t count = 0;
    size_t mapped = 0;  // the buses walked: the host's count, at most one per view
  };
  hostShape mappedInputs, mappedOutputs;
  int32_t mappedSamples = 0;
  // Whether the last mapping mapped every bus it was given, and whether the block after it ran
  // to its end (a failure may leave chunk lists in the context).
  bool mappingComplete = false;
  bool mappingReusable = false;
};

class componentImpl final : public Component {
 public:
  // newComponent: the processor and a process context for blocks of up to 8192 samples. Main
  // thread (instance creation).
  explicit componentImpl(std::unique_ptr<plugin::Processor> processor);

  // Any thread. The processor's registry, or ErrNoProcessor / ErrNoRegistry.
  Result<param::Registry*> parameterRegistry() const;
  // Any thread: reports a host call to the observing processor, if any. Without an observer it
  // costs one test, before any record is built: every block makes this call.
  void reportHostCall(std::string_view method, std::array<int64_t, 3> ints = {}, double value = 0) {
    if (hostCallObserver) observeHostCall(method, ints, value);
  }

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

  // Processing (audio.cpp, process_*.cpp); main thread unless noted.
  Error SetBusArrangements(std::span<const Arrangement> inputs,
                           std::span<const Arrangement> outputs) override;
  Result<uint64_t> GetBusArrangement(int32_t dir, int32_t index) override;
  Error CanProcessSampleSize(int32_t symbolicSize) override;
  // Any thread.
  uint32_t GetLatencySamples() override;
  uint32_t GetTailSamples() override;
  // Re-initialises the processor and publishes a new context; never while a block runs.
  Error SetupProcessing(const Steinberg::Vst::ProcessSetup* setup) override;
  // The host's processing-switch thread (main or audio thread), outside any block. Turning on
  // waits for a program switch the controller has under way, so the two never overlap.
  Error SetProcessing(bool state) override;
  // Audio thread, one block at a time, inside a bridge entry (a reading of the handle table,
  // which keeps the block's resources alive); takes no lock, allocates and frees nothing.
  Error Process(Steinberg::Vst::ProcessData* data) override;
  // Zeroes the output channels a block of data maps, after a failure inside the block left them
  // half written. Audio thread, inside a bridge entry.
  void silenceMappedOutputs(Steinberg::Vst::ProcessData* data);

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

  // Telling the host about program switches (values_changed.cpp). Tells the host through its
  // component handler, outside every lock, when a switch changed the controls since it was last
  // told; nothing while a telling is under way (the host may call back). Main thread, never the
  // audio thread.
  void deliverValuesChanged();
  // The host gave a new component handler (may be null): its run loop, when it offers one,
  // becomes the route on which switches made by the audio thread reach the host. Main thread.
  void componentHandlerChanged(Steinberg::FUnknown* handler);

  plugin::Processor* processor() const { return processor_.get(); }
  // The current process context; valid until the next processing setup. Main thread, or the
  // audio thread during a block.
  process::Context* processContext() const { return processCtx.load()->ctx.get(); }

  // Set by instance creation before the instance is registered, not changed afterwards.
  std::unique_ptr<factoryPrograms> programs;
  componentWrapper* wrapper = nullptr;

 private:
  // The bus configuration stored by initialize, else the processor's own.
  std::shared_ptr<bus::Configuration> busesOrProcessor() const;

  // The block path (process_block.cpp, process_chunks.cpp); audio thread.
  // Maps the host's channels onto the buses for a block of n samples, afresh.
  void mapBuffers(processResources& res, const Steinberg::Vst::ProcessData& data, int32_t n);
  void collectParameterChanges(process::Context& ctx, Steinberg::Vst::IParameterChanges* changes);
  void processSampleAccurate(processResources& res, Steinberg::Vst::ProcessData& data);
  void processChunk(processResources& res, Steinberg::Vst::ProcessData& data, int32_t start,
                    int32_t end);
  void applyGroup(const processResources& res, std::span<const process::ParameterChange> group);
  param::Parameter* findParameter(const processResources& res, uint32_t id) const;

  void observeHostCall(std::string_view method, std::array<int64_t, 3> ints, double value);

  std::unique_ptr<plugin::Processor> processor_;
  plugin::HostCallObserver* hostCallObserver = nullptr;
  plugin::AutomationParameterProcessor* automation = nullptr;
  // The processor's registry, kept by the processor for its whole life; may be null.
  param::Registry* registry_ = nullptr;

  // The resources of the next block. Blocks run inside a bridge entry's reading of the handle
  // table; setup publishes new resources and retires the replaced ones behind the entries, so
  // they go on the setup thread once no block can still hold them, and the audio thread never
  // frees memory.
  std::atomic<processResources*> processCtx{nullptr};
  std::unique_ptr<processResources> current;  // guarded by mu
  std::atomic<uint64_t> sampleRateBits{0};
  std::atomic<bool> processing{false};
  // Audio thread: the block's input events and the host queries' out-parameters.
  std::vector<midi::Event> blockEvents;
  int32_t cSampleOffset = 0;
  double cValue = 0;
  Steinberg::Vst::Event cEvent{};

  // Fetched by initialize and setup on the main thread; read by the bus queries from any thread.
  Published<bus::Configuration> busConfig;
  std::atomic<int32_t> maxBlockSize{8192};
  // Guarded by mu.
  bool active = false;
  bool terminated = false;
  // Serialises setActive, terminate and setupProcessing.
  std::mutex mu;

  // Main thread: the route that delivers switches the audio thread made, started by initialize
  // and a component handler, stopped by terminate (values_changed.cpp).
  void startValuesChangedRoute(Steinberg::FUnknown* hostContext);
  // The route's tick: delivers for the instance the handle names, if it still lives.
  static void valuesChangedTick(uintptr_t handle);
  std::atomic<bool> deliveringValuesChanged{false};
  mainThreadRoute valuesChangedRoute{&componentImpl::valuesChangedTick};
};

}  // namespace kestle::core
