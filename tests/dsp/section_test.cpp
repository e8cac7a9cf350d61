#include "dsp/biquad/section.h"

#include <gtest/gtest.h>

#include <iterator>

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

// The outputs of the difference equation in the section's own order of operations; other
// groupings of the same sums differ in the last bits of half of these samples.
TEST(Section, PinnedOutputsOfTheTransposedDirectForm) {
  Section s;
  s.B0 = 0.2;
  s.B1 = 0.4;
  s.B2 = 0.2;
  s.A1 = -0.6;
  s.A2 = 0.25;
  const double x[] = {1, -0.5, 0.25, 0, 0.75, -1, 0, 0, 0, 0, 0.1, 0.3};
  const double want[] = {0x1.999999999999ap-3,  0x1.ae147ae147ae2p-2,  0x1.020c49ba5e354p-2,
                         0x1.7a786c2268098p-5,  0x1.5158b827fa1a1p-3,  0x1.7f8db4890928cp-3,
                         -0x1.6e345b515f6e0p-3, -0x1.6a9b05298a92ep-2, -0x1.579355c3e807fp-3,
                         -0x1.8d7b0e0c5ee88p-7, 0x1.bfcb1de5e408fp-5,  0x1.162dfd8113b03p-3};
  for (size_t i = 0; i < std::size(x); ++i) EXPECT_EQ(s.ProcessSample(x[i]), want[i]) << i;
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
