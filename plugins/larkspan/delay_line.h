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
  frame sample(float left, float right) { return cursor(*this).sample(left, right); }

  // The line's audio state copied for a run of frames and written back when the cursor goes:
  // the compiler keeps the copy in registers, where it would store the line's own fields after
  // every frame. Nothing else may touch the line while a cursor lives. Audio thread.
  class cursor {
   public:
    explicit cursor(delayLine& line)
        : line_(line),
          ring_(line.ring.data()),
          pos_(line.pos),
          length_(line.length),
          b0_{line.allpass[0].B0, line.allpass[1].B0},
          b1_{line.allpass[0].B1, line.allpass[1].B1},
          b2_{line.allpass[0].B2, line.allpass[1].B2},
          a1_{line.allpass[0].A1, line.allpass[1].A1},
          a2_{line.allpass[0].A2, line.allpass[1].A2},
          d0_{line.allpass[0].d0, line.allpass[1].d0},
          d1_{line.allpass[0].d1, line.allpass[1].d1} {}
    ~cursor() {
      line_.pos = pos_;
      for (int k = 0; k < 2; ++k) {
        line_.allpass[k].d0 = d0_[k];
        line_.allpass[k].d1 = d1_[k];
      }
    }
    cursor(const cursor&) = delete;
    cursor& operator=(const cursor&) = delete;

    frame sample(float left, float right) {
      ring_[pos_] = frame{left, right};
      if (++pos_ == length_) pos_ = 0;
      const frame oldest = ring_[pos_];  // written L − 1 calls ago; with L = 1 the one just stored
      // Section::ProcessSample on both channels at once: each lane does its operations in its
      // order, and two 64-bit lanes round like two scalar doubles.
      const lanes x = {oldest.left, oldest.right};
      const lanes y = b0_ * x + d0_;
      d0_ = (b1_ * x - a1_ * y) + d1_;
      d1_ = b2_ * x - a2_ * y;
      return frame{static_cast<float>(y[0]), static_cast<float>(y[1])};
    }

   private:
    // Lane 0 the left section, lane 1 the right: one instruction steps both channels, and both
    // coefficient sets stay in registers, where two scalar copies spilled to the stack each frame.
    using lanes = double __attribute__((vector_size(16)));

    delayLine& line_;
    frame* ring_;
    int64_t pos_;
    int64_t length_;
    lanes b0_, b1_, b2_, a1_, a2_;
    lanes d0_, d1_;
  };

  std::vector<frame> ring;
  std::array<kestle::dsp::Section, 2> allpass{};  // 0 left, 1 right
  int64_t pos = 0;                                // the frame written next
  int64_t length = 0;                             // window length L; 0 before the first tuning
  float configured = 0;                           // the delay time of the last setDelay
};

}  // namespace larkspan
