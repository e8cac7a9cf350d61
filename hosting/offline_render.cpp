// Host side: the in-memory render.
#include "hosting/offline_render.h"

#include <algorithm>

#include "hosting/process_block.h"
#include "hosting/results.h"
#include "support/format.h"

namespace kestle::hosting {

using namespace Steinberg;

// Feeds the input and then silence through the processor in one set of reused buffers, appending
// each block's output to the result. ProcessBlock carries the samples and advances the time, while
// the schedule refills a single ParameterChanges. The length comes from the left channel, so the
// right must be at least as long, and block must be positive because it advances the loop.
Result<StereoAudio> renderOffline(Vst::IAudioProcessor& processor, const StereoAudio& input,
                                  int32_t block, AutomationSchedule& schedule, int64_t tailFrames,
                                  double sampleRate) {
  const auto inputFrames = static_cast<int64_t>(input.left.size());
  const int64_t total = inputFrames + tailFrames;
  StereoAudio out;
  out.left.reserve(static_cast<size_t>(total));
  out.right.reserve(static_cast<size_t>(total));
  ProcessBlock buffers(block, sampleRate);
  Ref<ParameterChanges> changes = schedule.makeChanges();
  for (int64_t start = 0; start < total; start += block) {
    // With 100 input frames, a tail of 20 and blocks of 64, total is 120: the second block has 56
    // frames, the last 20 of them silent.
    const auto n = static_cast<int32_t>(std::min<int64_t>(block, total - start));
    for (int32_t f = 0; f < n; ++f) {
      const int64_t at = start + f;
      const bool fromInput = at < inputFrames;
      buffers.input(0)[f] = fromInput ? input.left[static_cast<size_t>(at)] : 0.0f;
      buffers.input(1)[f] = fromInput ? input.right[static_cast<size_t>(at)] : 0.0f;
    }
    // The same object serves each block, so points left in it would be played again.
    changes->clear();
    schedule.fill(start, n, *changes);
    const tresult r = processor.process(buffers.data(n, changes.get()));
    if (r != kResultOk) return errorf("process: plug-in answered %s at frame %d", resultName(r), start);
    out.left.insert(out.left.end(), buffers.output(0), buffers.output(0) + n);
    out.right.insert(out.right.end(), buffers.output(1), buffers.output(1) + n);
  }
  return out;
}

}  // namespace kestle::hosting
