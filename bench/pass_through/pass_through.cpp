// A module built on the framework whose one class does no signal work: its processor copies the
// input channels to the outputs and nothing else. It has the delay's three parameter IDs, so the
// same automation reaches it. The benchmarks drive it through the same host path as the effect,
// so that what a block costs the framework itself is a number of its own. Benchmarks only.
#include <algorithm>
#include <memory>

#include "core/boundary/module_init.h"
#include "core/registration/product.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/plugin/info.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"

namespace {

using namespace kestle;

class passThroughProcessor final : public plugin::Processor {
 public:
  passThroughProcessor() : registry_(std::make_shared<param::Registry>()) {
    (void)registry_->Add({param::New(0, "Delay Length").Build(), param::New(1, "Dry Mix").Build(),
                          param::New(2, "Wet Mix").Build()});
  }
  std::shared_ptr<bus::Configuration> GetBuses() const override { return buses_; }
  int32_t GetLatencySamples() const override { return 0; }
  std::shared_ptr<param::Registry> GetParameters() const override { return registry_; }
  int32_t GetTailSamples() const override { return 0; }
  Error Initialize(double, int32_t) override { return Error(); }
  void ProcessAudio(process::Context& ctx) override {
    const size_t channels = std::min(ctx.Input.size(), ctx.Output.size());
    for (size_t c = 0; c < channels; ++c) {
      std::copy(ctx.Input[c].begin(), ctx.Input[c].end(), ctx.Output[c].begin());
    }
  }
  Error SetActive(bool) override { return Error(); }

 private:
  std::shared_ptr<param::Registry> registry_;
  std::shared_ptr<bus::Configuration> buses_ = bus::EffectStereo();
};

class passThrough final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {"example.kestle.bench.passthrough", "Pass-Through", "1.0.0", "Kestle Bench", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<passThroughProcessor>();
  }
};

void registerPassThrough() {
  core::Product{
      "Pass-Through", core::FactoryInfo{"Kestle Bench", "", ""}, {std::make_shared<passThrough>()}}
      .MustRegister();
}

const core::ModuleInit moduleInit(registerPassThrough);

}  // namespace
