// Processors and plug-in classes for the framework core's tests: a plain one, and one that
// observes host calls, terminates itself and declares factory programs, each recording what the
// framework asked of it.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/capabilities.h"
#include "framework/plugin/processor.h"
#include "support/error.h"

namespace kestle::core::testing {

// What a fake processor was asked, shared with the test after the framework owns the processor.
struct Journal {
  std::mutex mu;
  std::vector<std::string> calls;
  std::vector<plugin::HostCall> hostCalls;
  double sampleRate = 0;
  int32_t maxBlockSize = 0;
  // Errors Terminate answers in turn, then success.
  std::vector<Error> terminateErrors;
  Error setActiveError;
  Error initializeError;
  // What GetTailSamples answers.
  std::atomic<int32_t> tailSamples{0};
  // Processors of this journal that exist right now.
  std::atomic<int> alive{0};

  void add(std::string call) {
    std::lock_guard lock(mu);
    calls.push_back(std::move(call));
  }
};

class PlainProcessor : public plugin::Processor {
 public:
  explicit PlainProcessor(std::shared_ptr<Journal> journal = std::make_shared<Journal>())
      : journal(std::move(journal)), registry_(std::make_shared<param::Registry>()) {
    Error e = registry_->Add({param::New(0, "Gain").Build(), param::New(1, "Mix").Build()});
    (void)e;
    ++this->journal->alive;
  }
  ~PlainProcessor() override { --journal->alive; }
  std::shared_ptr<bus::Configuration> GetBuses() const override { return buses_; }
  int32_t GetLatencySamples() const override { return 0; }
  std::shared_ptr<param::Registry> GetParameters() const override { return registry_; }
  int32_t GetTailSamples() const override { return journal->tailSamples; }
  Error Initialize(double sampleRate, int32_t maxBlockSize) override {
    journal->add("Initialize");
    journal->sampleRate = sampleRate;
    journal->maxBlockSize = maxBlockSize;
    return journal->initializeError;
  }
  void ProcessAudio(process::Context&) override {}
  Error SetActive(bool active) override {
    journal->add(active ? "SetActive(true)" : "SetActive(false)");
    return journal->setActiveError;
  }

  std::shared_ptr<Journal> journal;

 private:
  std::shared_ptr<param::Registry> registry_;
  std::shared_ptr<bus::Configuration> buses_ = bus::EffectStereo();
};

class FullProcessor final : public PlainProcessor,
                            public plugin::HostCallObserver,
                            public plugin::TerminatingProcessor,
                            public plugin::FactoryProgramProvider {
 public:
  using PlainProcessor::PlainProcessor;

  void ObserveHostCall(const plugin::HostCall& call) override {
    std::lock_guard lock(journal->mu);
    journal->hostCalls.push_back(call);
  }
  Error Terminate() override {
    journal->add("Terminate");
    std::lock_guard lock(journal->mu);
    if (journal->terminateErrors.empty()) return Error();
    Error e = journal->terminateErrors.front();
    journal->terminateErrors.erase(journal->terminateErrors.begin());
    return e;
  }
  plugin::FactoryProgramList FactoryPrograms() override { return programs; }
  void ApplyFactoryProgram(int32_t index) override {
    journal->add("Apply " + std::to_string(index));
  }

  plugin::FactoryProgramList programs{0, "Factory Programs", 3, {"Init", "Init", "Init"}, 0};
};

// Maps every controller to parameter 0.
class MapperProcessor final : public PlainProcessor, public plugin::MIDIControllerMapper {
 public:
  using PlainProcessor::PlainProcessor;
  std::optional<uint32_t> MIDIControllerAssignment(int32_t, int16_t, int16_t) override {
    journal->add("MIDIControllerAssignment");
    return 0u;
  }
};

// Keeps the latency notifier it is given, so a test can run it.
class LatencyProcessor final : public PlainProcessor, public plugin::LatencyChangeProcessor {
 public:
  using PlainProcessor::PlainProcessor;
  void SetLatencyChangeNotifier(std::function<void()> notify) override {
    journal->add("SetLatencyChangeNotifier");
    *notifier = std::move(notify);
  }
  // Shared with the test; set when the instance is created.
  std::shared_ptr<std::function<void()>> notifier = std::make_shared<std::function<void()>>();
};

// A plug-in class whose processors share one journal; null processors when `fails`.
template <class P>
class FakePlugin final : public plugin::Plugin {
 public:
  explicit FakePlugin(std::string id, std::string name = "Fake")
      : id_(std::move(id)), name_(std::move(name)) {}
  plugin::Info GetInfo() const override { return plugin::Info{id_, name_, "1.0", "Test", "Fx"}; }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    if (fails) return nullptr;
    auto p = std::make_unique<P>(journal);
    if constexpr (std::is_same_v<P, FullProcessor>) {
      if (programs) p->programs = *programs;
    }
    return p;
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  bool fails = false;
  std::optional<plugin::FactoryProgramList> programs;

 private:
  std::string id_;
  std::string name_;
};

}  // namespace kestle::core::testing
