// The AVX2 block kernel, four samples per pass. DSP layer.
// Only this function is compiled for AVX2 (nothing it inlines is shared with other files), so
// the library stays loadable on processors without it. FMA is not enabled: contraction would
// change the rounding.
#include "dsp/arch/kernels.h"

namespace kestle::dsp {

namespace {

__attribute__((target("avx2"), always_inline)) inline double step(const Coefficients& c, double& d0,
                                                                  double& d1, double x) {
  const double y = c.B0 * x + d0;
  d0 = (c.B1 * x - c.A1 * y) + d1;
  d1 = c.B2 * x - c.A2 * y;
  return y;
}

}  // namespace

__attribute__((target("avx2"))) SectionState ProcessBlockAVX2(const Coefficients& c,
                                                              SectionState state,
                                                              std::span<double> block) {
  double d0 = state.d0, d1 = state.d1;
  double* x = block.data();
  const size_t n = block.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    x[i] = step(c, d0, d1, x[i]);
    x[i + 1] = step(c, d0, d1, x[i + 1]);
    x[i + 2] = step(c, d0, d1, x[i + 2]);
    x[i + 3] = step(c, d0, d1, x[i + 3]);
  }
  for (; i < n; ++i) x[i] = step(c, d0, d1, x[i]);
  return {d0, d1};
}

}  // namespace kestle::dsp
