#include "plugins/larkspan/delay_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace larkspan {
namespace {

delayLine tuned(int64_t capacity, float ms, double rate) {
  delayLine line;
  line.growRing(capacity);
  line.setDelay(ms, rate);
  return line;
}

TEST(DelayLine, WorkedWindowsAndCoefficients) {
  struct Case {
    double rate;
    float ms;
    int64_t L;
    double c;
    double tolerance;
  } cases[] = {
      {44100, 100, 441, 4.92856e-6, 1e-11},
      {48000, 100, 480, 5.36442e-6, 1e-11},
      {48000, 1000, 4801, 0.49996424, 1e-8},
      {48000, 0.5f, 3, 0.30000004, 1e-8},
      {44100, 0, 1, 0.5, 0},
      {1, 0, 1, 0.5, 0},
      // t = 1 exactly, so d is the rate: whole d gives d + 1; a fraction within 1e-8 of the next
      // whole number gives one more than the ceiling.
      {100, 10000, 101, 0.5, 0},
      {100.25, 10000, 101, 0.375, 0},
      {100.5, 10000, 101, 0.25, 0},
      {99.999999995, 10000, 101, 0.5, 0},
      {99.9999, 10000, 100, 0.5 * static_cast<float>(100 - 99.9999), 0},
  };
  for (const Case& k : cases) {
    delayLine line = tuned(5000, k.ms, k.rate);
    EXPECT_EQ(line.length, k.L) << k.rate << " " << k.ms;
    EXPECT_NEAR(line.allpass[0].B0, k.c, k.tolerance) << k.rate << " " << k.ms;
    EXPECT_EQ(line.configured, k.ms);
    for (const kestle::dsp::Section& s : line.allpass) {
      EXPECT_EQ(s.B0, line.allpass[0].B0);
      EXPECT_EQ(s.B1, 1);
      EXPECT_EQ(s.B2, 0);
      EXPECT_EQ(s.A1, s.B0);
      EXPECT_EQ(s.A2, 0);
    }
  }
  // The table's c are rounded; the coefficients themselves are half of a single-precision value.
  EXPECT_EQ(tuned(8, 0.5f, 48000).allpass[0].B0, 0.5 * static_cast<double>(0.60000008f));
}

TEST(DelayLine, ZeroDelayIsTheHalfCoefficientAllpassOnTheCurrentInput) {
  delayLine line = tuned(4, 0, 48000);
  // Dyadic values keep every step exact: y[n] = 0.5·x[n] + x[n−1] − 0.5·y[n−1].
  const float left[] = {1, 0, 0, 0.5f, 0};
  const float right[] = {-2, 1, 0, 0, 0};
  const float wantLeft[] = {0.5f, 0.75f, -0.375f, 0.4375f, 0.28125f};
  const float wantRight[] = {-1, -1, 1.5f, -0.75f, 0.375f};
  for (int i = 0; i < 5; ++i) {
    const frame out = line.sample(left[i], right[i]);
    EXPECT_EQ(out.left, wantLeft[i]) << i;
    EXPECT_EQ(out.right, wantRight[i]) << i;
  }
}

TEST(DelayLine, ReadsTheFrameWrittenLengthMinusOneCallsEarlier) {
  delayLine line = tuned(8, 0.5f, 48000);  // L 3
  const double c = line.allpass[0].B0;
  std::vector<float> out;
  for (int i = 0; i < 4; ++i) out.push_back(line.sample(i == 0 ? 1.0f : 0.0f, 0).left);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], static_cast<float>(c));
  EXPECT_EQ(out[3], static_cast<float>(1 - c * c));
}

TEST(DelayLine, GrowingTheWindowZeroesTheFramesThatEnterIt) {
  delayLine line = tuned(4412, 200, 44100);
  ASSERT_EQ(line.length, 882);
  for (int i = 0; i < 882; ++i) line.sample(1, 1);  // every frame of the wide window holds audio
  line.setDelay(100, 44100);
  ASSERT_EQ(line.length, 441);
  for (int i = 0; i < 441; ++i) line.sample(2, 2);
  const double d0 = line.allpass[0].d0;

  line.setDelay(200, 44100);
  EXPECT_EQ(line.length, 882);
  EXPECT_EQ(line.pos, 0);
  for (int i = 0; i < 441; ++i) ASSERT_EQ(line.ring[i].left, 2) << i;
  for (int i = 441; i < 882; ++i) ASSERT_EQ(line.ring[i].right, 0) << i;
  EXPECT_EQ(line.allpass[0].d0, d0);  // no filter reset on a retune
}

TEST(DelayLine, ShrinkingBelowThePositionRestartsAtFrameZeroAndKeepsTheRest) {
  delayLine line = tuned(4412, 200, 44100);
  for (int i = 0; i < 500; ++i) line.sample(3, 3);
  ASSERT_EQ(line.pos, 500);
  line.setDelay(100, 44100);
  EXPECT_EQ(line.pos, 0);
  EXPECT_EQ(line.length, 441);
  EXPECT_EQ(line.ring[499].left, 3);  // beyond the window, left as it was

  // A shrink that stays above the position keeps it.
  delayLine other = tuned(4412, 200, 44100);
  for (int i = 0; i < 100; ++i) other.sample(1, 1);
  other.setDelay(100, 44100);
  EXPECT_EQ(other.pos, 100);
}

TEST(DelayLine, RetuningWithTheSameValuesChangesNothing) {
  delayLine line = tuned(4412, 100, 44100);
  for (int i = 0; i < 700; ++i) line.sample(i * 0.001f, -i * 0.002f);
  const delayLine before = line;
  line.setDelay(100, 44100);
  EXPECT_EQ(line.pos, before.pos);
  EXPECT_EQ(line.length, before.length);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(line.allpass[k].B0, before.allpass[k].B0);
    EXPECT_EQ(line.allpass[k].d0, before.allpass[k].d0);
    EXPECT_EQ(line.allpass[k].d1, before.allpass[k].d1);
  }
  for (size_t i = 0; i < line.ring.size(); ++i) {
    ASSERT_EQ(line.ring[i].left, before.ring[i].left) << i;
    ASSERT_EQ(line.ring[i].right, before.ring[i].right) << i;
  }
}

TEST(DelayLine, GrowRingKeepsOldFramesAndNeverShrinks) {
  delayLine line;
  line.growRing(3);
  line.ring[2] = frame{7, 8};
  line.growRing(6);
  ASSERT_EQ(line.ring.size(), 6u);
  EXPECT_EQ(line.ring[2].left, 7);
  EXPECT_EQ(line.ring[2].right, 8);
  EXPECT_EQ(line.ring[5].left, 0);
  line.growRing(2);
  EXPECT_EQ(line.ring.size(), 6u);
}

}  // namespace
}  // namespace larkspan
