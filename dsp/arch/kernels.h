// Block kernels: one biquad section run over a block of doubles in place. DSP layer.
// All three apply Section::ProcessSample's recurrence in sample order with plain double
// multiply, add and subtract, so they give identical results; they differ only in unrolling
// and in the instructions the compiler may use. They touch only their arguments: any thread.
#pragma once

#include <span>

#include "dsp/biquad/section.h"

namespace kestle::dsp {

struct SectionState {
  double d0 = 0;
  double d1 = 0;
};

using BlockKernel = SectionState (*)(const Coefficients& c, SectionState state,
                                     std::span<double> block);

// Two samples per pass; any x86-64 processor.
SectionState ProcessBlockGeneric(const Coefficients& c, SectionState state,
                                 std::span<double> block);
// Two samples per pass in SSE2 scalar registers; any x86-64 processor.
SectionState ProcessBlockSSE2(const Coefficients& c, SectionState state, std::span<double> block);
// Four samples per pass, compiled for AVX2: call it only where SupportedSIMDLevel() >= 3.
SectionState ProcessBlockAVX2(const Coefficients& c, SectionState state, std::span<double> block);

}  // namespace kestle::dsp
