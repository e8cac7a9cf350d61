// End-to-end helpers: a Quillon instance of the built bundle driven as a host drives it, and an
// independent model of the effect's audio (the delay written out from its description) to hold
// the rendered audio against.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "hosting/module.h"
#include "hosting/parameter_changes.h"
#include "hosting/plugin_instance.h"
#include "hosting/process_block.h"
#include "tests/common/larkspan_class_ids.h"

namespace e2e {

using namespace Steinberg;

// One instance set up for rate and block size, active and processing.
struct Quillon {
  explicit Quillon(kestle::hosting::Module& module, double rate = 48000, int32_t maxBlock = 512,
                   bool headless = true)
      : block(maxBlock, rate), changes(8, 32) {
    using namespace kestle::testing;
    auto created = kestle::hosting::PluginInstance::create(
        module.factory(), cidArgument(headless ? kQuillonHeadlessClassID : kQuillonClassID),
        nullptr);
    if (!created.ok()) return;
    instance = std::move(*created);
    const Vst::ProcessSetup setup = kestle::hosting::processSetup(rate, maxBlock);
    ok = processor()->setupProcessing(const_cast<Vst::ProcessSetup&>(setup)) == kResultOk &&
         instance->component()->setActive(true) == kResultOk &&
         processor()->setProcessing(true) == kResultOk;
  }
  ~Quillon() {
    if (!instance) return;
    processor()->setProcessing(false);
    instance->component()->setActive(false);
  }

  Vst::IAudioProcessor* processor() const { return instance->processor(); }
  Vst::IEditController* controller() const { return instance->controller(); }
  // One block of n frames with the changes added so far, which are then cleared.
  tresult run(int32_t n) {
    const tresult r = processor()->process(block.data(n, &changes));
    changes.clear();
    return r;
  }

  std::unique_ptr<kestle::hosting::PluginInstance> instance;
  kestle::hosting::ProcessBlock block;
  kestle::hosting::ParameterChanges changes;
  bool ok = false;
};

// The delay line and mix as their description gives them: a ring with an integer window, a
// first-order allpass per channel for the fraction, dry and wet gains.
class ReferenceDelay {
 public:
  explicit ReferenceDelay(double rate) : rate_(static_cast<float>(rate)) {
    ring_.assign(static_cast<size_t>(std::ceil(rate)) / 10 + 2, {0.0f, 0.0f});
    setDelay(100);
  }

  // Normalized values of Delay Length, Dry Mix and Wet Mix in force from now on.
  void setControls(double delay, double dry, double wet) {
    const float ms = plain(delay, 1000);
    if (ms != configured_) setDelay(ms);
    dry_ = gain(dry);
    wet_ = gain(wet);
  }

  std::array<float, 2> step(float left, float right) {
    ring_[pos_] = {left, right};
    if (++pos_ == length_) pos_ = 0;
    const std::array<float, 2> in{left, right};
    std::array<float, 2> out{};
    for (int k = 0; k < 2; ++k) {
      const double u = ring_[pos_][k];
      // y[n] = c·u[n] + u[n−1] − c·y[n−1], in the transposed form's order of rounding.
      const double y = c_ * u + state_[k];
      state_[k] = (u - c_ * y) + 0.0;
      const float mixed = static_cast<float>(static_cast<double>(static_cast<float>(y)) * wet_ +
                                             static_cast<double>(in[k]) * dry_);
      out[k] = (mixed != 0 && std::fabs(static_cast<double>(mixed)) < 0x1p-126) ? 0.0f : mixed;
    }
    return out;
  }

  int64_t window() const { return length_; }
  double coefficient() const { return c_; }

 private:
  static float plain(double normalized, double max) {
    return static_cast<float>(static_cast<double>(static_cast<float>(normalized)) * max);
  }
  static double gain(double normalized) {
    return static_cast<float>(static_cast<double>(plain(normalized, 100)) * 0.01);
  }
  void setDelay(float ms) {
    const float t = static_cast<float>(0.0001 * static_cast<double>(ms));
    const double d = static_cast<double>(rate_) * static_cast<double>(t);
    const int64_t L = static_cast<int64_t>(std::nearbyint(d + 0.50000001));
    c_ = 0.5 * static_cast<double>(static_cast<float>(static_cast<double>(L) - d));
    for (int64_t i = length_; i < L; ++i) ring_[static_cast<size_t>(i)] = {0.0f, 0.0f};
    if (pos_ >= L) pos_ = 0;
    length_ = L;
    configured_ = ms;
  }

  float rate_;
  std::vector<std::array<float, 2>> ring_;
  int64_t pos_ = 0, length_ = 0;
  float configured_ = -1;
  double c_ = 0;
  std::array<double, 2> state_{};
  double dry_ = 0, wet_ = 1;
};

// A deterministic test signal in −1 … 1.
inline float signal(int64_t i, int channel) {
  return static_cast<float>(std::sin(0.013 * static_cast<double>(i) * (channel + 1)) * 0.8 +
                            ((i * 7919 + channel * 31) % 97) / 485.0);
}

}  // namespace e2e
