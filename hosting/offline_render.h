// Host side: rendering stereo audio held in memory through a processor that is set up and
// active, block by block with an automation schedule — the in-process reference a file render
// must match bit for bit.
#pragma once

#include <vector>

#include "hosting/automation_schedule.h"
#include "support/result.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace kestle::hosting {

struct StereoAudio {
  std::vector<float> left, right;  // the same length
};

// Processes input in blocks of `block` frames (the last one shorter), then `tailFrames` of
// silence; each block carries the schedule's points for its frames. The first failed process
// call ends it: "process: plug-in answered <result> at frame <n>".
Result<StereoAudio> renderOffline(Steinberg::Vst::IAudioProcessor& processor, const StereoAudio& input,
                                  int32_t block, AutomationSchedule& schedule, int64_t tailFrames = 0,
                                  double sampleRate = 48000.0);

}  // namespace kestle::hosting
