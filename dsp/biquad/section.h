// Second-order filter section in transposed direct form II, stepped one sample at a time.
// DSP layer: plain double arithmetic, no allocation, no knowledge of plug-ins.
#pragma once

namespace kestle::dsp {

// y[n] = B0·x[n] + B1·x[n−1] + B2·x[n−2] − A1·y[n−1] − A2·y[n−2]; A0 is 1 and not stored.
struct Coefficients {
  double B0 = 0;
  double B1 = 0;
  double B2 = 0;
  double A1 = 0;
  double A2 = 0;
};

// The coefficients followed by the filter's two state values.
struct Section : Coefficients {
  double d0 = 0;
  double d1 = 0;

  // The order of the operations fixes the rounding; block kernels repeat it exactly.
  double ProcessSample(double x) {
    const double y = B0 * x + d0;
    d0 = (B1 * x - A1 * y) + d1;
    d1 = B2 * x - A2 * y;
    return y;
  }

  // Clears the state, keeping the coefficients.
  void Reset() {
    d0 = 0;
    d1 = 0;
  }
};

}  // namespace kestle::dsp
