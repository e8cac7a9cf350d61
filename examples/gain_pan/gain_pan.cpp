// Gain Pan: a stereo gain with a pan, the smallest whole effect on Kestle. Its processor declares
// three parameters and the stereo buses, and renders each chunk of a block with the values in
// force; the product registration at the end makes the module's one class.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

#include "core/boundary/module_init.h"
#include "core/registration/product.h"
#include "framework/bus/builder.h"
#include "framework/param/builder.h"
#include "framework/param/errors.h"
#include "framework/param/text.h"
#include "framework/plugin/base_processor.h"
#include "framework/plugin/processor.h"
#include "framework/process/context.h"
#include "support/format.h"

namespace gain_pan {

using namespace kestle;

// Parameter IDs: hosts store them in projects, so they never change once released.
enum : uint32_t { kGain = 0, kPan = 1, kLaw = 2 };

// Pan reads -100 (left) … 100 (right) and is shown as "L 50", "C" or "R 50".
std::string panText(double pan) {
  const long rounded = std::lround(pan);
  if (rounded == 0) return "C";
  return format("%s %d", rounded < 0 ? "L" : "R", std::labs(rounded));
}

Result<double> panValue(std::string_view text) {
  text = param::trimSpace(text);
  if (param::equalFold(text, "C")) return 0.0;
  double sign = 1;
  if (!text.empty() && (text[0] == 'L' || text[0] == 'l' || text[0] == 'R' || text[0] == 'r')) {
    sign = (text[0] == 'L' || text[0] == 'l') ? -1 : 1;
    text = param::trimSpace(text.substr(1));
  }
  Result<double> number = param::parseDecimal(text);
  if (!number || !param::isFinite(*number))
    return errorf("pan %q: %w", text, param::ErrInvalidNumber);
  return sign * *number;
}

class processor final : public plugin::Processor {
 public:
  // Main thread, when the host creates an instance.
  processor() : base_(bus::EffectStereo()) {
    gain_ = param::New(kGain, "Gain")
                .Range(-60, 12)
                .Unit("dB")
                .Default(0)
                .Formatter([](double db) { return format("%.1f", db); }, nullptr)
                .Build();
    pan_ = param::New(kPan, "Pan").Range(-100, 100).Default(0).Formatter(panText, panValue).Build();
    law_ =
        param::Choice(kLaw, "Pan Law", {{0, "Balance", {}}, {1, "Equal Power", {"-3 dB"}}}).Build();
    if (Error e = base_.GetParameters()->Add({gain_, pan_, law_}))
      throw std::logic_error(e.message());
  }

  std::shared_ptr<bus::Configuration> GetBuses() const override { return base_.GetBuses(); }
  std::shared_ptr<param::Registry> GetParameters() const override { return base_.GetParameters(); }
  int32_t GetLatencySamples() const override { return 0; }
  int32_t GetTailSamples() const override { return 0; }  // nothing rings on after the input
  Error Initialize(double rate, int32_t maxBlock) override {
    return base_.Initialize(rate, maxBlock);
  }
  Error SetActive(bool active) override { return base_.SetActive(active); }

  // Audio thread, once per chunk: values are read once, with atomic loads, and nothing is
  // allocated, freed or waited for.
  void ProcessAudio(process::Context& ctx) override {
    if (ctx.Input.size() < 2 || ctx.Output.size() < 2) {
      ctx.Clear();
      return;
    }
    const double level = std::pow(10.0, gain_->GetPlain() / 20);
    const double pan = pan_->GetPlain() / 100;  // -1 … 1
    double left = std::min(1.0, 1 - pan), right = std::min(1.0, 1 + pan);
    if (law_->GetPlain() == 1) {
      const double angle = (pan + 1) * std::numbers::pi / 4;
      left = std::cos(angle);
      right = std::sin(angle);
    }
    const size_t n = std::min(
        {ctx.Input[0].size(), ctx.Input[1].size(), ctx.Output[0].size(), ctx.Output[1].size()});
    for (size_t i = 0; i < n; ++i) {
      const float l = ctx.Input[0][i], r = ctx.Input[1][i];  // input and output may share storage
      ctx.Output[0][i] = static_cast<float>(l * level * left);
      ctx.Output[1][i] = static_cast<float>(r * level * right);
    }
    for (size_t c = 0; c < ctx.Output.size(); ++c) {
      std::fill(ctx.Output[c].begin() + static_cast<std::ptrdiff_t>(c < 2 ? n : 0),
                ctx.Output[c].end(), 0.0f);
    }
  }

 private:
  plugin::BaseProcessor base_;
  std::shared_ptr<param::Parameter> gain_, pan_, law_;
};

// The class hosts list. Its ID gives the class ID hosts store: never change it after release.
class description final : public plugin::Plugin {
 public:
  plugin::Info GetInfo() const override {
    return {"org.example.gainpan", "Gain Pan", "1.0.0", "Example Audio", "Fx"};
  }
  std::unique_ptr<plugin::Processor> CreateProcessor() const override {
    return std::make_unique<processor>();
  }
};

void registerProduct() {
  core::Product{
      "Gain Pan", {"Example Audio", "https://example.org", ""}, {std::make_shared<description>()}}
      .MustRegister();
}

// Runs when the host loads the library, before any entry point answers.
const core::ModuleInit moduleInit(registerProduct);

}  // namespace gain_pan
