// kestle-host signal: a short stereo test signal — clicks, then a sine burst, then silence for
// the echoes — so an effect can be heard and rendered without any audio at hand.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "support/format.h"
#include "tools/kestle-host/audio_file.h"
#include "tools/kestle-host/commands.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

namespace {

constexpr double kClickTimes[] = {0.0, 0.5, 1.0};  // seconds
constexpr int kClickFrames = 4;
constexpr float kClickLevel = 0.8f;
constexpr double kBurstStart = 1.5, kBurstLength = 0.5, kBurstFade = 0.005;  // seconds
constexpr double kBurstHz = 440.0;
constexpr double kBurstLevel = 0.5;

Error writeSignal(const SignalOptions& o) {
  if (!(o.rate >= 1000 && o.rate <= 384000)) return usageError(format("invalid sample rate %v", o.rate));
  if (!(o.seconds > 0 && o.seconds <= 3600)) return usageError(format("invalid duration %v", o.seconds));
  const auto frames = static_cast<int64_t>(std::llround(o.seconds * o.rate));
  std::vector<float> mono(static_cast<size_t>(frames), 0.0f);
  for (double t : kClickTimes) {
    const auto at = static_cast<int64_t>(std::llround(t * o.rate));
    for (int64_t i = at; i < std::min(frames, at + kClickFrames); ++i) mono[static_cast<size_t>(i)] = kClickLevel;
  }
  const auto start = static_cast<int64_t>(std::llround(kBurstStart * o.rate));
  const auto length = static_cast<int64_t>(std::llround(kBurstLength * o.rate));
  const double fade = kBurstFade * o.rate;
  for (int64_t i = 0; i < length && start + i < frames; ++i) {
    const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(length - 1 - i) / fade});
    const double phase = 2 * std::numbers::pi * kBurstHz * static_cast<double>(i) / o.rate;
    mono[static_cast<size_t>(start + i)] = static_cast<float>(kBurstLevel * edge * std::sin(phase));
  }
  std::vector<float> stereo(2 * mono.size());
  for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];

  Result<std::unique_ptr<AudioWriter>> w = AudioWriter::create(o.output, 2, o.rate);
  if (!w) return w.error();
  if (Error err = (*w)->write(stereo.data(), frames)) return err;
  if (Error err = (*w)->commit()) return err;
  std::printf("wrote %s: %s s of clicks and a %s Hz burst at %s Hz\n", o.output.c_str(),
              formatShortest(o.seconds).c_str(), formatShortest(kBurstHz).c_str(),
              formatShortest(o.rate).c_str());
  return {};
}

}  // namespace

int runSignal(const SignalOptions& options) { return report(writeSignal(options)); }

}  // namespace kestle::host_tool
