// A processor for the controller and state tests that records what the framework tells it:
// observed host calls, controller value changes, applied programs. It keeps a one-byte custom
// block that carries its latency, so a state load can change the latency.
#pragma once

#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/bridge/bridge.h"
#include "core/component/component_impl.h"
#include "core/component/handle_registry.h"
#include "core/registration/classes.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "support/io.h"

namespace kestle::core::probe {

// The ids have gaps, so an id can't stand in for a parameter's index. kProgram is not in the
// registry that Processor fills: it belongs to the factory program list, and with the four
// registered parameters it makes the five that the host counts.
inline constexpr uint32_t kDelay = 0, kMix = 1, kProgram = 3, kLongName = 7, kLongerName = 8;
// A custom block with this byte fails to load.
inline constexpr uint8_t kRefusedBlock = 0xEE;

// Plugin, its Processor and the test share one Record. The three lists are appended under mu
// because calls can arrive on an audio thread; the other fields are plain settings and counters
// accessed without it, so set them while no call that uses them is running.
struct Record {
  std::mutex mu;
  std::vector<std::pair<std::string, plugin::HostCall>> hostCalls;
  std::vector<std::pair<uint32_t, double>> told;
  std::vector<int32_t> applied;
  std::optional<uint32_t> mapping;
  int mappingAsked = 0;
  int32_t latency = 0;
  bool saveFails = false;
  // Run inside every ProcessAudio when set, on the audio thread: a test can hold a block there.
  std::function<void()> duringBlock;

  // Empties only the three lists. Latency, saveFails, mapping, mappingAsked and duringBlock keep
  // their values between the cases of a test.
  void clear() {
    std::lock_guard lock(mu);
    hostCalls.clear();
    told.clear();
    applied.clear();
  }
  std::vector<std::string> methods() {
    std::lock_guard lock(mu);
    std::vector<std::string> names;
    for (auto& [name, call] : hostCalls) names.push_back(name);
    return names;
  }
};

class Processor final : public plugin::Processor,
                        public plugin::ControllerParameterProcessor,
                        public plugin::FactoryProgramProvider,
                        public plugin::HostCallObserver,
                        public plugin::StatefulProcessor,
                        public plugin::LatencyChangeProcessor,
                        public plugin::MIDIControllerMapper {
 public:
  // The body must not touch record: there the name means the parameter, already moved from. The
  // first long name is 126 letters plus one character of two UTF-16 units, 128 in all, so that
  // character straddles the end of a 128-unit string that keeps room for its terminator.
  explicit Processor(std::shared_ptr<Record> record) : record(std::move(record)) {
    Error e = registry_->Add({
        param::New(kDelay, "Delay").Range(0, 1000).Unit("ms").Default(100).Build(),
        param::New(kMix, "Mix").Build(),
        param::New(kLongName, std::string(126, 'a') + "\xF0\x9F\x98\x80").Build(),
        param::New(kLongerName, std::string(200, 'b')).Build(),
    });
    (void)e;
  }

  std::shared_ptr<bus::Configuration> GetBuses() const override { return bus::EffectStereo(); }
  int32_t GetLatencySamples() const override { return record->latency; }
  std::shared_ptr<param::Registry> GetParameters() const override { return registry_; }
  int32_t GetTailSamples() const override { return 0; }
  Error Initialize(double, int32_t) override { return Error(); }
  void ProcessAudio(process::Context&) override {
    if (record->duringBlock) record->duringBlock();
  }
  Error SetActive(bool) override { return Error(); }

  void ControllerParameterChanged(uint32_t id, double normalized) override {
    std::lock_guard lock(record->mu);
    record->told.emplace_back(id, normalized);
  }
  // Three programs spread over 0..1 in steps of 0.5: a normalized 0.5 selects index 1, "Warm", and
  // 1.0 selects index 2, "Bright".
  plugin::FactoryProgramList FactoryPrograms() override {
    return {0, "Factory Programs", kProgram, {"Init", "Warm", "Bright"}, 0};
  }
  void ApplyFactoryProgram(int32_t index) override {
    std::lock_guard lock(record->mu);
    record->applied.push_back(index);
  }
  void ObserveHostCall(const plugin::HostCall& call) override {
    std::lock_guard lock(record->mu);
    record->hostCalls.emplace_back(std::string(call.Method), call);
  }
  // The failure comes before any write. The cast keeps the low eight bits, so a latency of 5 is
  // stored as 5 but 256 as 0, and 238 would give the very byte that LoadCustomState refuses.
  Error SaveCustomState(ByteWriter& writer) override {
    if (record->saveFails) return Error::New("disk full");
    const uint8_t byte = static_cast<uint8_t>(record->latency);
    return writer.write(std::span(&byte, 1));
  }
  Error LoadCustomState(ByteReader& reader) override {
    uint8_t byte = 0;
    if (Error e = readFull(reader, std::span(&byte, 1))) return e;
    // Refusing before the assignment leaves the old latency in place.
    if (byte == kRefusedBlock) return Error::New("refused block");
    record->latency = byte;
    return Error();
  }
  // The notifier is dropped, so the probe never announces a latency change itself.
  void SetLatencyChangeNotifier(std::function<void()>) override {}
  std::optional<uint32_t> MIDIControllerAssignment(int32_t, int16_t, int16_t) override {
    ++record->mappingAsked;
    return record->mapping;
  }

  std::shared_ptr<Record> record;

 private:
  std::shared_ptr<param::Registry> registry_ = std::make_shared<param::Registry>();
};

class Plugin final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override { return {"test.controller.probe", "Probe", "1", "", ""}; }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<Processor>(record);
  }
  std::shared_ptr<Record> record = std::make_shared<Record>();
};

// One registered instance of the probe class, released at the end of the test.
class Instance {
 public:
  // A failed registration or creation leaves handle at 0, which the fixtures assert against in
  // SetUp.
  Instance() : plugin(std::make_shared<Plugin>()) {
    if (RegisterClasses({plugin})) return;
    object = BridgeCreateInstance((*factoryClasses())[0].cid.data());
    // The bridge call returns only an object, so its handle is found by trying each one from 1
    // until a wrapper holds the same pointer.
    for (Handle h = 1; object && h < (1u << 20) && !handle; ++h) {
      if (std::shared_ptr<componentWrapper> w = lookupComponent(h); w && w->handle == object) {
        handle = h;
        wrapper = w;
      }
    }
  }
  ~Instance() { release(); }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // The test's own wrapper reference goes first so that it can't keep the wrapper alive past the
  // object's release. A second call does nothing, since object is already null. The number in
  // handle stays, which lets a test use it after the instance is gone.
  void release() {
    wrapper.reset();
    if (object) std::exchange(object, nullptr)->release();
  }
  Record& record() { return *plugin->record; }
  // Usable only after a successful construction and before release(), because wrapper is
  // dereferenced unchecked.
  componentImpl& impl() { return *dynamic_cast<componentImpl*>(wrapper->component.get()); }

  std::shared_ptr<Plugin> plugin;
  Steinberg::FUnknown* object = nullptr;
  Handle handle = 0;
  std::shared_ptr<componentWrapper> wrapper;
};

}  // namespace kestle::core::probe
