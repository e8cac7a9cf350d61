#include "plugins/larkspan/delay_line.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/biquad/section.h"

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

// The line steps both sections together; setDelay always gives them equal coefficients, so only
// unequal sections show whether each channel gets its own coefficients and state.
TEST(DelayLine, EachChannelIsItsOwnSectionBitForBit) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    const char* name;
    int at;  // the frame that carries the special values; the rest is a plain ramp
    float left, right;
  } cases[] = {
      {"finite", 0, 0.25f, -0.75f},
      {"NaN left", 2, nan, 0.5f},
      {"NaN right", 3, 0.5f, nan},
      {"infinity left", 1, inf, -0.125f},
      {"minus infinity right", 4, 1.0f, -inf},
      {"subnormal both", 0, tiny, -3 * tiny},
      {"subnormal left, infinity right", 2, 5 * tiny, inf},
  };
  // Same bits, except that any NaN matches any NaN: which payload survives when two NaNs meet
  // follows the operand order the compiler picks.
  const auto same = [](double want, double got) {
    return (std::isnan(want) && std::isnan(got)) ||
           std::bit_cast<uint64_t>(want) == std::bit_cast<uint64_t>(got);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    delayLine line = tuned(8, 1, 48000);  // L 5
    ASSERT_EQ(line.length, 5);
    // All five terms in use, and a subnormal double in the left state.
    line.allpass[0] = {{0.375, -0.625, 0.1875, 0.3125, -0.0625}, 4.9e-310, -0.5};
    line.allpass[1] = {{-0.8125, 0.4375, -0.25, -0.5625, 0.125}, 0.75, 1e-3};
    kestle::dsp::Section refLeft = line.allpass[0], refRight = line.allpass[1];
    std::vector<frame> ring = line.ring;
    int64_t pos = line.pos;

    for (int i = 0; i < 30; ++i) {
      const bool special = i == k.at;
      const float l = special ? k.left : 0.01f * static_cast<float>(i);
      const float r = special ? k.right : -0.02f * static_cast<float>(i) + 0.1f;
      ring[static_cast<size_t>(pos)] = frame{l, r};
      if (++pos == line.length) pos = 0;
      const frame x = ring[static_cast<size_t>(pos)];
      const float wantLeft = static_cast<float>(refLeft.ProcessSample(x.left));
      const float wantRight = static_cast<float>(refRight.ProcessSample(x.right));

      const frame got = line.sample(l, r);
      ASSERT_TRUE(same(wantLeft, got.left)) << i << ": " << wantLeft << " " << got.left;
      ASSERT_TRUE(same(wantRight, got.right)) << i << ": " << wantRight << " " << got.right;
      ASSERT_TRUE(same(refLeft.d0, line.allpass[0].d0)) << i;
      ASSERT_TRUE(same(refLeft.d1, line.allpass[0].d1)) << i;
      ASSERT_TRUE(same(refRight.d0, line.allpass[1].d0)) << i;
      ASSERT_TRUE(same(refRight.d1, line.allpass[1].d1)) << i;
    }
    // The coefficients are read, never written.
    EXPECT_EQ(line.allpass[0].B2, 0.1875);
    EXPECT_EQ(line.allpass[1].A2, 0.125);
  }
}

// A cursor held over a run, as ProcessAudio holds it, gives what single calls give and leaves the
// same state behind.
TEST(DelayLine, ACursorOverARunMatchesSingleCalls) {
  delayLine single = tuned(8, 1, 48000);
  single.allpass[0] = {{0.375, -0.625, 0.1875, 0.3125, -0.0625}, 0.5, -0.5};
  single.allpass[1] = {{-0.8125, 0.4375, -0.25, -0.5625, 0.125}, 0.75, 1e-3};
  delayLine run = single;
  std::vector<frame> want, got;
  for (int i = 0; i < 20; ++i) want.push_back(single.sample(0.1f * i, 1 - 0.05f * i));
  {
    delayLine::cursor c(run);
    for (int i = 0; i < 20; ++i) got.push_back(c.sample(0.1f * i, 1 - 0.05f * i));
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(got[i].left), std::bit_cast<uint32_t>(want[i].left)) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(got[i].right), std::bit_cast<uint32_t>(want[i].right)) << i;
  }
  EXPECT_EQ(run.pos, single.pos);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(std::bit_cast<uint64_t>(run.allpass[k].d0),
              std::bit_cast<uint64_t>(single.allpass[k].d0)) << k;
    EXPECT_EQ(std::bit_cast<uint64_t>(run.allpass[k].d1),
              std::bit_cast<uint64_t>(single.allpass[k].d1)) << k;
  }
}

}  // namespace
}  // namespace larkspan
