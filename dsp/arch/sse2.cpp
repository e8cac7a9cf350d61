// The SSE2 block kernel: scalar double lanes, two samples per pass. DSP layer.
// Scalar operations only: the recurrence has no independent lanes to vectorise, and each
// intrinsic rounds exactly like the plain expression it stands for.
#include <emmintrin.h>

#include "dsp/arch/kernels.h"

namespace kestle::dsp {

namespace {

struct Lanes {
  __m128d b0, b1, b2, a1, a2;
};

inline __m128d step(const Lanes& c, __m128d& d0, __m128d& d1, __m128d x) {
  const __m128d y = _mm_add_sd(_mm_mul_sd(c.b0, x), d0);
  d0 = _mm_add_sd(_mm_sub_sd(_mm_mul_sd(c.b1, x), _mm_mul_sd(c.a1, y)), d1);
  d1 = _mm_sub_sd(_mm_mul_sd(c.b2, x), _mm_mul_sd(c.a2, y));
  return y;
}

}  // namespace

SectionState ProcessBlockSSE2(const Coefficients& c, SectionState state, std::span<double> block) {
  const Lanes k{_mm_set_sd(c.B0), _mm_set_sd(c.B1), _mm_set_sd(c.B2), _mm_set_sd(c.A1),
                _mm_set_sd(c.A2)};
  __m128d d0 = _mm_set_sd(state.d0), d1 = _mm_set_sd(state.d1);
  double* x = block.data();
  const size_t n = block.size();
  size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    _mm_store_sd(x + i, step(k, d0, d1, _mm_load_sd(x + i)));
    _mm_store_sd(x + i + 1, step(k, d0, d1, _mm_load_sd(x + i + 1)));
  }
  for (; i < n; ++i) _mm_store_sd(x + i, step(k, d0, d1, _mm_load_sd(x + i)));
  return {_mm_cvtsd_f64(d0), _mm_cvtsd_f64(d1)};
}

}  // namespace kestle::dsp
