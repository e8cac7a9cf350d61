/*
 * Shows how a processor offers optional capabilities and how they are discovered. A processor
 * inherits the required interface plus those optional ones it supports, and code holding a
 * Processor pointer asks for each with dynamic_cast. A null result means the capability is absent.
 * The test creates its processor through a Plugin factory, calls the capabilities found and then
 * looks into the concrete class for the effects.
 */
#include "framework/plugin/capabilities.h"

#include <gtest/gtest.h>

#include "framework/plugin/base_processor.h"
#include "framework/plugin/processor.h"

namespace kestle::plugin {
namespace {

// A processor in the shape effects take: a BaseProcessor inside, its own ProcessAudio, and only
// the capabilities it needs.
class Probe final : public Processor,
                    public AutomationParameterProcessor,
                    public StatefulProcessor,
                    public HostCallObserver {
 public:
  // The state lives in the inner BaseProcessor, so the required methods just forward to it.
  std::shared_ptr<bus::Configuration> GetBuses() const override { return base_.GetBuses(); }
  int32_t GetLatencySamples() const override { return base_.GetLatencySamples(); }
  std::shared_ptr<param::Registry> GetParameters() const override { return base_.GetParameters(); }
  int32_t GetTailSamples() const override { return base_.GetTailSamples(); }
  Error Initialize(double rate, int32_t block) override { return base_.Initialize(rate, block); }
  void ProcessAudio(process::Context&) override {}
  Error SetActive(bool active) override { return base_.SetActive(active); }

  void AutomationParameterChanged(uint32_t id, double) override { lastID = id; }
  Error SaveCustomState(ByteWriter& w) override {
    const uint8_t byte = 42;
    // Writes one byte, passed as pointer and length.
    return w.write({&byte, 1});
  }
  // Reads nothing from the stream and reports success.
  Error LoadCustomState(ByteReader&) override { return Error(); }
  void ObserveHostCall(const HostCall& call) override { lastCall = call; }

  // Public, so the test can see that a call made through an interface arrived here.
  uint32_t lastID = 0;
  HostCall lastCall;

 private:
  BaseProcessor base_;
};

class Factory final : public Plugin {
 public:
  Info GetInfo() const override {
    Info info;
    info.ID = "com.example.probe";
    info.Name = "Probe";
    return info;
  }
  // Each call makes a new processor owned by the caller.
  std::unique_ptr<Processor> CreateProcessor() const override { return std::make_unique<Probe>(); }
};

TEST(Capabilities, AreFoundOnTheProcessorAtRunTime) {
  Factory factory;
  std::unique_ptr<Processor> p = factory.CreateProcessor();
  ASSERT_NE(p, nullptr);
  // The second processor lives until the end of this statement. Both exist at once, so distinct
  // objects must have distinct addresses.
  EXPECT_NE(p, factory.CreateProcessor());

  // The capability interfaces are not derived from Processor, so this is a cast across to a
  // sibling base. It needs the run-time type; static_cast would not compile. The pointer stays
  // owned by p.
  auto* automation = dynamic_cast<AutomationParameterProcessor*>(p.get());
  ASSERT_NE(automation, nullptr);
  automation->AutomationParameterChanged(9, 0.5);
  // Going down to Probe with static_cast is valid because the factory above creates nothing else.
  EXPECT_EQ(static_cast<Probe*>(p.get())->lastID, 9u);

  auto* stateful = dynamic_cast<StatefulProcessor*>(p.get());
  ASSERT_NE(stateful, nullptr);
  MemoryWriter out;
  // False means no error.
  EXPECT_FALSE(stateful->SaveCustomState(out));
  EXPECT_EQ(out.bytes(), std::vector<uint8_t>{42});

  auto* observer = dynamic_cast<HostCallObserver*>(p.get());
  ASSERT_NE(observer, nullptr);
  observer->ObserveHostCall({"IComponent.setActive", {1, 0, 0}, 0});
  EXPECT_EQ(static_cast<Probe*>(p.get())->lastCall.Method, "IComponent.setActive");
  EXPECT_EQ(static_cast<Probe*>(p.get())->lastCall.Int[0], 1);

  // Probe does not inherit any of these, so each cast must give null.
  EXPECT_EQ(dynamic_cast<ControllerParameterProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<LatencyChangeProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<MIDIControllerMapper*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<OutputEventCapacityProvider*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ProcessingStateProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TerminatingProcessor*>(p.get()), nullptr);
  EXPECT_EQ(dynamic_cast<FactoryProgramProvider*>(p.get()), nullptr);
}

}  // namespace
}  // namespace kestle::plugin
