// Construction, set-up and the audio path of the delay processor. Effect layer.
#include "plugins/larkspan/processor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/bus/builder.h"
#include "framework/process/context.h"
#include "support/format.h"

namespace larkspan {

using kestle::Error;

namespace {

// One tenth of a second of frames plus two: the window of the longest delay at this rate.
int64_t ringCapacity(double rate) {
  return static_cast<int64_t>(std::ceil(rate)) / 10 + 2;
}

}  // namespace

processor::processor(bool headless)
    : base_(kestle::bus::EffectStereo()),
      headless_(headless),
      controls_(newControls()),
      bank_(std::make_shared<programBank>()) {
  if (Error err = base_.GetParameters()->Add(controls_)) throw std::logic_error(err.message());
}

std::shared_ptr<kestle::bus::Configuration> processor::GetBuses() const {
  return base_.GetBuses();
}
int32_t processor::GetLatencySamples() const {
  return base_.GetLatencySamples();
}
std::shared_ptr<kestle::param::Registry> processor::GetParameters() const {
  return base_.GetParameters();
}
int32_t processor::GetTailSamples() const {
  return tailSamples_.load(std::memory_order_acquire);
}
Error processor::SetActive(bool active) {
  return base_.SetActive(active);
}

Error processor::Initialize(double sampleRate, int32_t maxBlockSize) {
  if (!(sampleRate >= 1 && sampleRate <= 768000)) {
    return kestle::errorf("Quillon: invalid sample rate %g", sampleRate);
  }
  if (Error err = base_.Initialize(static_cast<float>(sampleRate), maxBlockSize)) return err;
  const int64_t capacity = ringCapacity(sampleRate);
  delay_.growRing(capacity);
  delay_.setDelay(plain(*controls_[kDelayLength]), base_.SampleRate());
  tailSamples_.store(static_cast<int32_t>(capacity), std::memory_order_release);
  return {};
}

void processor::ProcessAudio(kestle::process::Context& ctx) {
  if (ctx.Input.size() < 2 || ctx.Output.size() < 2 || delay_.ring.empty()) {
    ctx.Clear();
    return;
  }
  const float ms = plain(*controls_[kDelayLength]);
  if (!(ms == delay_.configured)) delay_.setDelay(ms, base_.SampleRate());  // NaN: a change
  const double dry = mixGain(*controls_[kDryMix]);
  const double wet = mixGain(*controls_[kWetMix]);

  const std::span<const float> in0 = ctx.Input[0], in1 = ctx.Input[1];
  const std::span<float> out0 = ctx.Output[0], out1 = ctx.Output[1];
  const size_t n = std::min({in0.size(), in1.size(), out0.size(), out1.size()});
  delayLine::cursor line(delay_);
  for (size_t i = 0; i < n; ++i) {
    const float left = in0[i], right = in1[i];  // both read before either output is written
    const frame delayed = line.sample(left, right);
    out0[i] = flushSubnormal(static_cast<float>(static_cast<double>(delayed.left) * wet +
                                                static_cast<double>(left) * dry));
    out1[i] = flushSubnormal(static_cast<float>(static_cast<double>(delayed.right) * wet +
                                                static_cast<double>(right) * dry));
  }
  // Shorter inputs leave the rest of the outputs silent; nearly every block has none, and a fill
  // of nothing still costs a call.
  if (n < out0.size()) std::fill(out0.begin() + n, out0.end(), 0.0f);
  if (n < out1.size()) std::fill(out1.begin() + n, out1.end(), 0.0f);
  for (size_t c = 2; c < ctx.Output.size(); ++c) {
    std::fill(ctx.Output[c].begin(), ctx.Output[c].end(), 0.0f);
  }
}

}  // namespace larkspan
