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
#include <thread>
#include <utility>
#include <vector>

#include "core/component/component.h"
#include "core/component/factory_programs.h"
#include "core/component/main_thread_route.h"
#include "core/notes/note_input.h"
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
  // The block's input notes: room for kMaxBlockEvents once processing is set up, for as many
  // as a new queue holds before that.
  blockNotes notes{midi::EventQueue::kInitialCapacity};
  std::vector<midi::Event> outputEvents;
  // Event output bus 0, when the configuration has one.
  std::optional<bus::Info> noteOutputBus;
  // The registry's parameters at setup, sorted by ID, so that a block finds the target of a
  // change without the registry's lock. Parameters are never removed, so the pointers live as
  // long as the registry; an ID missing here is looked for among the parameters registered
  // after the setup, lock-free too.
  std::vector<std::pair<uint32_t, param::Parameter*>> parameters;
  // The same indexed by ID, when every ID is below kDirectParameterIDs (as effects number their
  // parameters); empty otherwise. A lookup is then one load.
  static constexpr uint32_t kDirectParameterIDs = 1024;
  std::vector<param::Parameter*> parametersByID;
  // The host context's state bits at the last block, kNoHostContext for a block without one:
  // while they stay, the context's transport keeps its marks and zeros and a block copies only
  // the marked values. Audio thread.
  static constexpr uint64_t kNoHostContext = uint64_t{1} << 32;
  static constexpr uint64_t kNoBlockYet = kNoHostContext + 1;
  uint64_t transportState = kNoBlockYet;
  // Per direction, what the host gave at the last mapping, so that a block whose buses map the
  // same way only stores its channel pointers (process_block.cpp). Audio thread.
  struct mappedDirection {
    // The host's bus count and whether it gave a bus array: while both stay, a mapping walks
    // the same buses.
    int32_t hostCount = 0;
    bool hostArray = false;
    // The host buses the mapping walked: the host's count, at most one per bus view.
    size_t walked = 0;
  };
  mappedDirection mappedInputs, mappedOutputs;
  // Whether the last mapping mapped every bus it was given: only then do the lists hold an entry
  // for every channel a block with the same shape stores. Audio thread.
  bool mappingComplete = false;
  // The buses' activation count the last mapping read the flags at (bus::activationChanges).
  // Audio thread.
  uint64_t mappedActivations = 0;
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
  // Any thread. The tail is 0 until a processing setup succeeded.
  uint32_t GetLatencySamples() override;
  uint32_t GetTailSamples() override;
  // Re-initialises the processor and publishes a new context; never while a block runs.
  Error SetupProcessing(const Steinberg::Vst::ProcessSetup* setup) override;
  // The host's processing-switch thread (main or audio thread), outside any block. Never waits:
  // a program switch the controller has under way hands over to the blocks after it.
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

  // State (state.cpp); main thread. No program switch runs while a state is saved or loaded,
  // so its values and its program agree.
  Result<std::vector<uint8_t>> GetState() override;
  Error SetState(std::span<const uint8_t> bytes) override;

  // A main-thread moment (host_notices.cpp): on the thread that initialized the instance, and
  // never inside a host call that sets something, a held program selection whose blocks have
  // stopped is applied and the host is told what changed since it was last told — program
  // switches (restartComponent with kParamValuesChanged) and latency changes. The moments are
  // the ticks of the instance's main-thread route and the ends of the controller's queries.
  // Nothing on any other thread, after terminate, or inside a moment already under way (the
  // host may call back). Where the host offers no run loop and makes no query, the notice waits.
  void mainThreadMoment();
  // The host gave a new component handler (may be null): its run loop, when it offers one, is
  // taken at the next moment, since setComponentHandler is a setter too. Main thread.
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

  // GetParameterInfo before its moment.
  Result<Steinberg::Vst::ParameterInfo> parameterInfo(int32_t index);

  // The block path (process_block.cpp, process_chunks.cpp); audio thread.
  // Reports the block to the observer.
  [[gnu::cold]] void reportProcessCall(const Steinberg::Vst::ProcessData& data);
  // Maps the host's channels onto the buses for a block of n samples, afresh.
  void mapBuffers(processResources& res, const Steinberg::Vst::ProcessData& data, int32_t n);
  // The host's count-long input note list into res.notes; the notes without room are counted.
  void collectInputNotes(processResources& res, Steinberg::Vst::IEventList* list, int32_t count);
  void collectParameterChanges(process::Context& ctx, Steinberg::Vst::IParameterChanges* changes);
  void processSampleAccurate(processResources& res, Steinberg::Vst::ProcessData& data);
  // A group of changes at one sample, in a block that carries program changes.
  void applyGroup(const processResources& res, std::span<const process::ParameterChange> group);
  // A group that switches programs (program_group.cpp).
  void applyProgramGroup(const processResources& res,
                         std::span<const process::ParameterChange> group);
  // A change of a control. The context's registry is the processor's, so one lookup serves both
  // steps; a value that is not finite changes nothing and is not reported. Inline: every change
  // of a block is applied here.
  void applyControlChange(const processResources& res, const process::ParameterChange& c) {
    param::Parameter* p = findParameter(res, c.ParamID);
    if (!p || !param::isFinite(c.Value)) return;
    const double value = param::clamp01(c.Value);
    p->SetNormalized(value);
    if (automation) automation->AutomationParameterChanged(c.ParamID, value);
  }
  // The parameter a change of the block names, or null. Inline for IDs of the direct table:
  // every change of a block looks its parameter up.
  param::Parameter* findParameter(const processResources& res, uint32_t id) const {
    const std::vector<param::Parameter*>& direct = res.parametersByID;
    if (id < direct.size() && direct[id]) return direct[id];
    return findParameterBeyondDirect(res, id);
  }
  param::Parameter* findParameterBeyondDirect(const processResources& res, uint32_t id) const;

  // Cold: observers are for tests and tools; a host's instance has none.
  [[gnu::cold]] void observeHostCall(std::string_view method, std::array<int64_t, 3> ints,
                                     double value);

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
  // Whether a processing setup has succeeded: the tail is asked for only then.
  std::atomic<bool> setUp{false};
  std::atomic<bool> processing{false};
  // Input notes the blocks dropped for want of room, until the main thread reports them.
  std::atomic<uint64_t> droppedInputEvents{0};
  // Main thread: logs the notes dropped since the last report, if any.
  void reportDroppedInputEvents();
  // Audio thread: the host queries' out-parameters.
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

  // Main thread: the route that ticks main-thread moments, started by initialize and a
  // component handler, stopped by terminate (host_notices.cpp).
  void startMainThreadRoute(Steinberg::FUnknown* hostContext);
  // Ends the moments: pending notices are dropped. Terminate.
  void closeMainThreadMoments();
  // Whether the instance ever has something to tell the host on its own.
  bool tellsHost() const;
  // The route's tick: a moment for the instance the handle names, if it still lives.
  static void mainThreadTick(uintptr_t handle);
  // The query's answer, after a moment at its end.
  template <class T>
  T atEndOfQuery(T answer) {
    mainThreadMoment();
    return answer;
  }
  // The thread that initialized the instance: the host's UI thread.
  std::atomic<std::thread::id> uiThread{};
  std::atomic<bool> momentsOpen{false};
  std::atomic<bool> inMoment{false};
  std::atomic<bool> handlerRunLoopWanted{false};
  // Blocks counted by the program step at the previous moment. Moments only.
  uint32_t blocksAtLastMoment = 0;
  mainThreadRoute route{&componentImpl::mainThreadTick};
};

}  // namespace kestle::core
