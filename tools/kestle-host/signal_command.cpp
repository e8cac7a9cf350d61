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
#include "tools/kestle-host/interrupt.h"
#include "tools/kestle-host/option_checks.h"
#include "tools/kestle-host/output_check.h"

namespace kestle::host_tool {

namespace {

// Computes a test signal frame by frame and writes it in chunks to a two-channel file. Each sample
// depends only on its frame number and the rate, so no state passes between chunks and their size
// doesn't affect the sound. The options are checked before the writer is created, and the commit
// comes only after every chunk has been written.
constexpr double kClickTimes[] = {0.0, 0.5, 1.0};  // seconds
// Counted in frames, not seconds, so a click gets shorter in time as the rate rises.
constexpr int kClickFrames = 4;
constexpr float kClickLevel = 0.8f;
constexpr double kBurstStart = 1.5, kBurstLength = 0.5, kBurstFade = 0.005;  // seconds
constexpr double kBurstHz = 440.0;
constexpr double kBurstLevel = 0.5;

// The signal's value at one frame.
float signalAt(int64_t frame, double rate) {
  for (double t : kClickTimes) {
    const auto at = static_cast<int64_t>(std::llround(t * rate));
    if (frame >= at && frame < at + kClickFrames) return kClickLevel;
  }
  // Rounded to whole frames: at 48000 Hz the burst starts at frame 72000 and lasts 24000 frames.
  const auto start = static_cast<int64_t>(std::llround(kBurstStart * rate));
  const auto length = static_cast<int64_t>(std::llround(kBurstLength * rate));
  const int64_t i = frame - start;
  if (i < 0 || i >= length) return 0.0f;
  const double fade = kBurstFade * rate;
  // The smallest of the three gives a linear rise, a flat middle and a linear fall. At 48000 Hz
  // the fade is 240 frames, so frame 120 of the burst has an edge of 0.5. The first and last
  // frames are 0, which keeps the burst from adding clicks of its own.
  const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(length - 1 - i) / fade});
  const double phase = 2 * std::numbers::pi * kBurstHz * static_cast<double>(i) / rate;
  return static_cast<float>(kBurstLevel * edge * std::sin(phase));
}

Error writeSignal(const SignalOptions& o) {
  if (Error err = checkSampleRate(o.rate)) return err;
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(o.seconds > 0 && o.seconds <= kLongestSeconds)) {
    return usageError(format("invalid duration %v (more than 0 and at most %v seconds)", o.seconds,
                             kLongestSeconds));
  }
  if (Error err = checkOutputs({}, {{"OUTPUT", o.output}})) return err;
  const auto frames = static_cast<int64_t>(std::llround(o.seconds * o.rate));
  Result<std::unique_ptr<AudioWriter>> w = AudioWriter::create(o.output, 2, o.rate);
  if (!w) return w.error();
  constexpr int64_t kChunk = 4096;
  std::vector<float> stereo(2 * kChunk);
  for (int64_t done = 0; done < frames; done += kChunk) {
    if (interrupted()) return ErrInterrupted;
    // The last chunk may be short: 96000 frames make 23 full chunks and one of 1792. Only the
    // first n frames of the buffer are written, so older samples behind them don't matter.
    const int64_t n = std::min(kChunk, frames - done);
    for (int64_t i = 0; i < n; ++i) {
      stereo[static_cast<size_t>(2 * i)] = stereo[static_cast<size_t>(2 * i + 1)] = signalAt(done + i, o.rate);
    }
    if (Error err = (*w)->write(stereo.data(), n)) return err;
  }
  if (Error err = (*w)->commit()) return err;
  std::printf("wrote %s: %s s of clicks and a %s Hz burst at %s Hz\n", o.output.c_str(),
              formatShortest(o.seconds).c_str(), formatShortest(kBurstHz).c_str(),
              formatShortest(o.rate).c_str());
  return {};
}

}  // namespace

int runSignal(const SignalOptions& options) { return report(writeSignal(options)); }

}  // namespace kestle::host_tool
