#include "dsp/biquad/section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestle::dsp {
namespace {

TEST(Section, OnePoleImpulseResponseIsExactPowers) {
  Section s;
  s.B0 = 1;
  s.A1 = -0.5;  // y[n] = x[n] + 0.5·y[n−1]
  double expect = 1;
  EXPECT_EQ(s.ProcessSample(1), expect);
  for (int n = 1; n < 40; ++n) {
    expect *= 0.5;
    EXPECT_EQ(s.ProcessSample(0), expect) << n;
  }
}

TEST(Section, MatchesTheDifferenceEquation) {
  Section s;
  s.B0 = 0.2;
  s.B1 = 0.4;
  s.B2 = 0.2;
  s.A1 = -0.6;
  s.A2 = 0.25;
  std::vector<double> x = {1, -0.5, 0.25, 0, 0.75, -1, 0, 0, 0, 0, 0.1, 0.3};
  long double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double in : x) {
    const long double want = 0.2L * in + 0.4L * x1 + 0.2L * x2 + 0.6L * y1 - 0.25L * y2;
    EXPECT_NEAR(s.ProcessSample(in), static_cast<double>(want), 1e-14);
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = want;
  }
}

TEST(Section, ResetClearsStateButKeepsCoefficients) {
  Section s;
  s.B0 = 0.5;
  s.B1 = 1;
  s.A1 = 0.5;
  const double first = s.ProcessSample(1);
  s.ProcessSample(0.25);
  s.Reset();
  EXPECT_EQ(s.d0, 0);
  EXPECT_EQ(s.d1, 0);
  EXPECT_EQ(s.B0, 0.5);
  EXPECT_EQ(s.A1, 0.5);
  EXPECT_EQ(s.ProcessSample(1), first);
}

}  // namespace
}  // namespace kestle::dsp
