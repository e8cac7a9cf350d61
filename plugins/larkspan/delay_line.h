// The effect's signal core: a ring of stereo frames with an integer delay, followed per channel
// by a first-order allpass that adds the fractional part. Effect layer; audio-thread value.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dsp/biquad/section.h"

namespace larkspan {

struct frame {
  float left = 0;
  float right = 0;
};

struct delayLine {
  // Grows the ring to `capacity` frames, keeping the old frames at the beginning and zeroing the
  // new ones; never shrinks. Allocates. Setup thread, never while processing.
  void growRing(int64_t capacity);

  // Retunes window and allpass for a delay time in the parameter's unit (0…1000, about a tenth
  // of a millisecond each) at `rate` Hz. The ring must hold the resulting window. Audio thread,
  // or the setup thread while not processing.
  void setDelay(float ms, double rate);

  // Pushes one input frame and returns one delayed frame. Audio thread.
  frame sample(float left, float right) {
    ring[pos] = frame{left, right};
    if (++pos == length) pos = 0;
    const frame oldest = ring[pos];
    return frame{static_cast<float>(allpass[0].ProcessSample(oldest.left)),
                 static_cast<float>(allpass[1].ProcessSample(oldest.right))};
  }

  std::vector<frame> ring;
  std::array<kestle::dsp::Section, 2> allpass{};  // 0 left, 1 right
  int64_t pos = 0;                                // the frame written next
  int64_t length = 0;                             // window length L; 0 before the first tuning
  float configured = 0;                           // the delay time of the last setDelay
};

}  // namespace larkspan
