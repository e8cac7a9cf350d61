/*
 * Drives the processor through its public calls and compares its audio bit for bit with a
 * recurrence that reference computes on its own, without a ring or filter sections. The audio
 * tests put their buffers into a context and pass it to ProcessAudio; a control set beforehand
 * takes effect in that call. Initialize has to come first, because it checks the rate and sizes
 * the ring, and without a ring the outputs are silence. Delay Length runs from 0 to 1000 tenths of
 * a millisecond, so normalized 0.1 is 10 ms, which at 48 kHz is a window of 480 frames.
 */
#include "plugins/larkspan/processor.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/larkspan/stereo_block.h"

namespace larkspan {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Unlike ==, this tells -0 from +0, and it lets a NaN match a NaN with the same payload.
bool sameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The recurrence written out straight from its definition: the input delayed by L − 1 frames,
// then y[n] = c·u[n] + (u[n−1] − c·y[n−1]) in double, rounded once; the mix in double, rounded
// once, then the subnormal flush.
std::vector<float> reference(const std::vector<float>& x, double rate, float ms, float dryGain,
                             float wetGain) {
  // Here ms counts tenths of a millisecond, so 100 gives t near 0.01 s. Rounding t to single
  // precision matters: it lands just below 0.01, so at 48 kHz d is about 479.99999, L is 480 and c
  // is about 5.36e-6 rather than the 0.5 that a whole d gives.
  const double t = static_cast<float>(0.0001 * ms);
  const double d = rate * t;
  // Adding slightly more than a half before rounding to nearest gives the next whole number above
  // d, even when d is whole: d = 0 becomes 0.50000001 and then L = 1, which leaves c = 0.5.
  const long L = std::lrint(d + 0.50000001);
  const double c = 0.5 * static_cast<float>(L - d);
  std::vector<float> out;
  double uPrev = 0, yPrev = 0;
  for (size_t n = 0; n < x.size(); ++n) {
    // Frame n hears the input of L - 1 frames before, and silence until there is one. With L = 480
    // the first input frame arrives at n = 479; with L = 1 the current frame is used.
    const long k = static_cast<long>(n) - (L - 1);
    const double u = k >= 0 ? x[static_cast<size_t>(k)] : 0.0;
    const double y = c * u + (uPrev - c * yPrev);
    uPrev = u;
    yPrev = y;
    float v = static_cast<float>(static_cast<double>(static_cast<float>(y)) * wetGain +
                                 static_cast<double>(x[n]) * dryGain);
    // A zero is left alone and keeps its sign, while a tiny negative value becomes +0. A NaN fails
    // the size comparison and passes through.
    if (v != 0 && std::fabs(v) < 0x1p-126) v = 0;
    out.push_back(v);
  }
  return out;
}

// The registry index, the ID and the position in controls() are the same number for these three
// parameters, and the tests rely on that when they index by ID. Defaults are normalized, so 0.1 of
// the maximum 1000 is 100 tenths and reads "10.0".
TEST(Processor, ControlsAreDeclaredAsTabled) {
  struct Want {
    uint32_t id;
    const char* name;
    const char* unit;
    double max;
    double defaultNormalized;
    const char* defaultText;
  } want[] = {{0, "Delay Length", "ms", 1000, 0.1, "10.0"},
              {1, "Dry Mix", "%", 100, 0, "0"},
              {2, "Wet Mix", "%", 100, 1, "100"}};
  processor p(false);
  auto registry = p.GetParameters();
  ASSERT_EQ(registry->Count(), 3);
  for (const Want& w : want) {
    kestle::param::Parameter* param = registry->GetByIndex(static_cast<int32_t>(w.id));
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param, p.controls()[w.id].get());
    EXPECT_EQ(param->ID(), w.id);
    EXPECT_EQ(param->Name(), w.name);
    EXPECT_EQ(param->ShortName(), w.name);
    EXPECT_EQ(param->Unit(), w.unit);
    EXPECT_EQ(param->Min(), 0);
    EXPECT_EQ(param->Max(), w.max);
    EXPECT_EQ(param->DefaultValue(), w.defaultNormalized);
    EXPECT_EQ(param->GetNormalized(), w.defaultNormalized);
    EXPECT_EQ(param->StepCount(), 0);
    EXPECT_EQ(param->Flags(), 1u);
    EXPECT_EQ(param->UnitID(), 0);
    EXPECT_EQ(param->FormatValue(param->DefaultValue()), w.defaultText) << w.name;
  }
  EXPECT_EQ(registry->Get(1)->FormatValue(1.0 / 3), "33.33");
  EXPECT_EQ(registry->Get(0)->FormatValue(0.005), "0.5");
}

// "Delay Length" counts tenths of a millisecond; its text is the delay in milliseconds.
TEST(Processor, DelayTextIsMillisecondsWithOneDecimal) {
  // Plain values are tenths of a millisecond, so the text shows a tenth of them. 12.5 is exactly
  // 1.25 ms, a tie that goes to the even digit and reads "1.2"; 999.9 is 99.99 ms and rounds up to
  // "100.0".
  struct Case {
    double plain;
    const char* text;
  } cases[] = {{100, "10.0"},   {1000, "100.0"}, {0, "0.0"},       {5, "0.5"},
               {123.4, "12.3"}, {12.5, "1.2"},   {999.9, "100.0"}, {0.4, "0.0"}};
  for (const Case& c : cases) EXPECT_EQ(formatDelay(c.plain), c.text) << c.plain;

  const processor p(false);
  const kestle::param::Parameter& delay = *p.controls()[kDelayLength];
  // The text is in milliseconds and the full range is 100 ms, so "2.5" is 0.025. The unit may be
  // missing, in capitals or surrounded by blanks, but not doubled or another one. Finite numbers
  // outside the range are clamped, as "250" to 1 and "-3" to 0, while NaN, infinity and a number
  // too large for a double are refused.
  struct Parse {
    const char* text;
    double normalized;  // < 0: refused
  } parses[] = {
      {"10", 0.1},      {"10.0", 0.1}, {"10 ms", 0.1}, {" 10ms ", 0.1},  {"10 MS", 0.1},
      {"2.5", 0.025},   {"100", 1.0},  {"250", 1.0},   {"-3", 0.0},      {"1e1 ms", 0.1},
      {"0.05", 0.0005}, {"ms", -1},    {"", -1},       {"10 s", -1},     {"10,5", -1},
      {"ten ms", -1},   {"nan", -1},   {"inf ms", -1}, {"10 ms ms", -1}, {"1.5e400", -1},
  };
  for (const Parse& c : parses) {
    kestle::Result<double> got = delay.ParseValue(c.text);
    // Accepted results lie within [0, 1], so a negative table entry can stand for a refusal
    // without clashing with a real value.
    if (c.normalized < 0) {
      EXPECT_FALSE(got.ok()) << c.text;
    } else {
      ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().message();
      EXPECT_DOUBLE_EQ(*got, c.normalized) << c.text;
    }
  }
  // Every text the parameter writes reads back as the value it shows.
  for (double n : {0.0, 0.0005, 0.1, 0.1234, 0.5, 1.0}) {
    const std::string text = delay.FormatValue(n);
    kestle::Result<double> back = delay.ParseValue(text + " ms");
    ASSERT_TRUE(back.ok()) << text;
    // The texts are compared, not the values, because one decimal loses detail: 0.1234 is written
    // as "12.3", which reads back as 0.123 and is again written as "12.3".
    EXPECT_EQ(delay.FormatValue(*back), text);
  }
}

// Trailing zeros are dropped, and very small or large values switch to exponent form. 12345 lies
// halfway between two four-digit results and goes to the even one, 1.234e+04.
TEST(Processor, FormatControlIsFourSignificantDigits) {
  struct Case {
    double plain;
    const char* text;
  } cases[] = {{100, "100"},       {12.5, "12.5"}, {33.333332, "33.33"}, {1000, "1000"}, {0, "0"},
               {0.00001, "1e-05"}, {0.5, "0.5"},   {12345, "1.234e+04"}, {0.1, "0.1"}};
  for (const Case& c : cases) EXPECT_EQ(formatControl(c.plain), c.text) << c.plain;
}

TEST(Processor, AudioPathValuesAreRoundedToSinglePrecision) {
  processor p(false);
  EXPECT_EQ(plain(*p.controls()[kDelayLength]), 100.0f);
  EXPECT_EQ(mixGain(*p.controls()[kWetMix]), 1.0f);
  EXPECT_EQ(mixGain(*p.controls()[kDryMix]), 0.0f);
  p.controls()[kDryMix]->SetNormalized(1.0 / 3);
  // The expected values repeat the rounding step by step: the normalized value to single
  // precision, its product with 100 again, and the gain, a hundredth of that, once more. Doing the
  // sum in double and rounding once at the end could differ in the last bit.
  const float third = static_cast<float>(1.0 / 3);
  EXPECT_EQ(plain(*p.controls()[kDryMix]), static_cast<float>(static_cast<double>(third) * 100));
  EXPECT_EQ(mixGain(*p.controls()[kDryMix]),
            static_cast<float>(static_cast<double>(plain(*p.controls()[kDryMix])) * 0.01));
}

TEST(Processor, BusesLatencyTailAndActivation) {
  processor p(false);
  auto buses = p.GetBuses();
  ASSERT_NE(buses, nullptr);
  ASSERT_EQ(buses->AudioBuses().size(), 2u);
  EXPECT_EQ(buses->AudioBuses()[0].Name, "Stereo In");
  EXPECT_EQ(buses->AudioBuses()[1].Name, "Stereo Out");
  EXPECT_TRUE(buses->EventBuses().empty());
  EXPECT_EQ(p.GetLatencySamples(), 0);
  // No rate has been accepted yet, so there is no longest delay to report; after Initialize the
  // tail becomes positive.
  EXPECT_EQ(p.GetTailSamples(), 0);
  EXPECT_FALSE(p.SetActive(true));
  EXPECT_FALSE(p.SetActive(false));
}

// The longest delay is a tenth of a second, and the expected ring is the whole part of a tenth of
// the rate plus two frames: 48000 gives 4800 + 2, and 44100.3 gives 4410 + 2. Rates from 1 to
// 768000 are accepted, both ends included.
TEST(Processor, InitializeChecksTheRateAndSizesTheRing) {
  struct Case {
    double rate;
    const char* error;  // nullptr: accepted
    size_t ring;
  } cases[] = {
      {44100, nullptr, 4412},
      {48000, nullptr, 4802},
      {768000, nullptr, 76802},
      {1, nullptr, 2},
      {44100.3, nullptr, 4412},
      {768000.5, "Quillon: invalid sample rate 768000.5", 0},
      {0.5, "Quillon: invalid sample rate 0.5", 0},
      {0, "Quillon: invalid sample rate 0", 0},
      {-48000, "Quillon: invalid sample rate -48000", 0},
      {std::numeric_limits<double>::quiet_NaN(), "Quillon: invalid sample rate NaN", 0},
      {std::numeric_limits<double>::infinity(), "Quillon: invalid sample rate +Inf", 0},
  };
  for (const Case& c : cases) {
    processor p(false);
    kestle::Error err = p.Initialize(c.rate, 512);
    if (c.error == nullptr) {
      EXPECT_FALSE(err) << c.rate;
      // The rate is kept in single precision, so 44100.3 reads back as the nearest float, about
      // 44100.30078.
      EXPECT_EQ(p.SampleRate(), static_cast<double>(static_cast<float>(c.rate)));
    } else {
      EXPECT_EQ(err.message(), c.error);
      EXPECT_EQ(p.SampleRate(), 0);
    }
    // Ring size and tail agree here because each case starts with a fresh processor. After a later
    // Initialize at a lower rate they can differ.
    EXPECT_EQ(p.delay().ring.size(), c.ring) << c.rate;
    EXPECT_EQ(p.GetTailSamples(), static_cast<int32_t>(c.ring)) << c.rate;
  }
}

TEST(Processor, ReinitializeKeepsTheLargerRingAndItsAudio) {
  std::unique_ptr<processor> p = initialized(44100);
  stereoBlock block(*p, {300, 300}, {300, 300});
  // 300 frames are fewer than the 441 of the window at 44100 Hz, so the position does not wrap and
  // input frame i sits in ring frame i. The check after the ring has grown depends on that.
  for (size_t i = 0; i < 300; ++i) block.in[0][i] = block.in[1][i] = 0.25f;
  p->ProcessAudio(*block.ctx);

  ASSERT_FALSE(p->Initialize(96000, 512));
  ASSERT_EQ(p->delay().ring.size(), 9602u);
  for (size_t i = 0; i < 300; ++i) ASSERT_EQ(p->delay().ring[i].left, 0.25f) << i;
  EXPECT_EQ(p->delay().length, 960);

  // A lower rate shortens the window but not the ring. 10 ms at 22050 Hz is just under 220.5
  // frames, which gives a window of 221.
  ASSERT_FALSE(p->Initialize(22050, 512));
  EXPECT_EQ(p->delay().ring.size(), 9602u);
  EXPECT_EQ(p->GetTailSamples(), 2207);  // the longest delay at this rate, not the ring kept
  // A returned error converts to true, so this line expects the refusal. The tail, rate and window
  // that follow must still be those of 22050 Hz.
  ASSERT_TRUE(p->Initialize(0, 512));
  EXPECT_EQ(p->GetTailSamples(), 2207);
  EXPECT_EQ(p->SampleRate(), 22050);
  EXPECT_EQ(p->delay().length, 221);

  // A refused rate changes neither rate, ring nor delay.
  EXPECT_TRUE(p->Initialize(1e6, 512));
  EXPECT_EQ(p->SampleRate(), 22050);
  EXPECT_EQ(p->delay().length, 221);
}

// Rates just below a whole number of frames are the tight case, because the ring size drops the
// fraction while the window rounds up. At 19.999 Hz the longest delay is 1.9999 frames: the window
// is 2, the ring 1 + 2 = 3.
TEST(Processor, LongestDelayFitsTheRingAtAnyAcceptedRate) {
  for (double rate : {1.0, 9.99, 10.0, 19.999, 44100.0, 96000.5, 767999.99, 768000.0}) {
    std::unique_ptr<processor> p = initialized(rate, 1);
    ASSERT_NE(p, nullptr) << rate;
    EXPECT_LE(p->delay().length, static_cast<int64_t>(p->delay().ring.size())) << rate;
    stereoBlock block(*p, {64, 64}, {64, 64});
    // 64 frames make the position wrap many times at the lowest rates, where the window is one or
    // two frames long.
    p->ProcessAudio(*block.ctx);
    EXPECT_LT(p->delay().pos, p->delay().length) << rate;
  }
}

// The acceptance case: an impulse at 48 kHz with the default delay.
TEST(Processor, ImpulseResponseAtTheDefaultDelayIsTheRecurrenceBitForBit) {
  std::unique_ptr<processor> p = initialized(48000);
  ASSERT_EQ(p->delay().length, 480);
  EXPECT_NEAR(p->delay().allpass[0].B0, 5.36442e-6, 1e-11);

  const size_t n = 2048;
  std::vector<float> left(n, 0.0f), right(n, 0.0f);
  left[0] = 1;
  // A different place, sign and size on the right would reveal swapped channels or state shared
  // between them.
  right[5] = -0.5f;
  std::vector<float> gotLeft, gotRight;
  // The block is new each time but the processor is the same, so position, ring and filter state
  // must carry over the boundaries. The impulse goes in with the first block and its reply at
  // frame 479 also falls there; the second block starts at 512.
  for (size_t start = 0; start < n; start += 512) {  // four blocks: state carries across calls
    stereoBlock block(*p, {512, 512}, {512, 512});
    std::copy_n(left.begin() + start, 512, block.in[0].begin());
    std::copy_n(right.begin() + start, 512, block.in[1].begin());
    p->ProcessAudio(*block.ctx);
    gotLeft.insert(gotLeft.end(), block.out[0].begin(), block.out[0].end());
    gotRight.insert(gotRight.end(), block.out[1].begin(), block.out[1].end());
  }
  const std::vector<float> wantLeft = reference(left, 48000, 100, 0, 1);
  const std::vector<float> wantRight = reference(right, 48000, 100, 0, 1);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_TRUE(sameBits(gotLeft[i], wantLeft[i])) << i << ": " << gotLeft[i] << " " << wantLeft[i];
    ASSERT_TRUE(sameBits(gotRight[i], wantRight[i])) << i;
  }
  // The impulse arrives after 479 frames, scaled by c, then the allpass rings down.
  for (size_t i = 0; i < 479; ++i) ASSERT_EQ(gotLeft[i], 0) << i;
  EXPECT_EQ(gotLeft[479], static_cast<float>(p->delay().allpass[0].B0));
  // The second reply is 1 - c * c and the third -c times that. With c near 5.4e-6 these are almost
  // 1 and almost 0.
  EXPECT_NEAR(gotLeft[480], 1.0, 1e-4);
  EXPECT_NEAR(std::fabs(gotLeft[481]), 0.0, 1e-4);
}

TEST(Processor, MixedSignalMatchesTheRecurrenceForSeveralSettings) {
  struct Case {
    // Delay is normalized: 0.0005 is half a tenth of a millisecond, about 2.2 frames at 44100 Hz
    // and a window of 3, and 0 gives the shortest window, 1.
    double delay, dry, wet;
  } cases[] = {{0.1, 0, 1},  {0.1, 1, 0},        {0.25, 0.5, 0.3},
               {1, 0.75, 1}, {0.0005, 0.2, 0.9}, {0, 0.4, 0.6}};
  std::vector<float> x(3000);
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<float>(std::sin(0.01 * i * i) * 0.8);
  for (const Case& c : cases) {
    std::unique_ptr<processor> p = initialized(44100, c.delay, c.dry, c.wet);
    stereoBlock block(*p, {x.size(), x.size()}, {x.size(), x.size()});
    std::copy(x.begin(), x.end(), block.in[0].begin());
    // The right channel is the left one negated and halved, so an exchange of channels cannot go
    // unnoticed.
    for (size_t i = 0; i < x.size(); ++i) block.in[1][i] = -x[i] * 0.5f;
    p->ProcessAudio(*block.ctx);
    // The settings are read back through the audio path's own helpers, so reference starts from
    // the same single-precision values as the processor.
    const float ms = plain(*p->controls()[kDelayLength]);
    const float dry = mixGain(*p->controls()[kDryMix]), wet = mixGain(*p->controls()[kWetMix]);
    const std::vector<float> wantLeft = reference(block.in[0], 44100, ms, dry, wet);
    const std::vector<float> wantRight = reference(block.in[1], 44100, ms, dry, wet);
    for (size_t i = 0; i < x.size(); ++i) {
      ASSERT_TRUE(sameBits(block.out[0][i], wantLeft[i])) << c.delay << " " << c.dry << " " << i;
      ASSERT_TRUE(sameBits(block.out[1][i], wantRight[i])) << c.delay << " " << c.dry << " " << i;
    }
    if (c.dry == 1 && c.wet == 0) {
      EXPECT_EQ(block.out[0], x);  // dry only: the input itself
    }
  }
}

TEST(Processor, ZeroDelayIsTheHalfCoefficientAllpass) {
  std::unique_ptr<processor> p = initialized(48000, 0);
  ASSERT_EQ(p->delay().length, 1);
  stereoBlock block(*p, {4, 4}, {4, 4});
  block.in[0][0] = 1;
  p->ProcessAudio(*block.ctx);
  // With c = 0.5 and no wait, y[n] = 0.5 * x[n] + x[n-1] - 0.5 * y[n-1]: 0.5, then 1 - 0.25 =
  // 0.75, then -0.375, then 0.1875. Powers of two keep the steps exact, so plain equality is
  // enough.
  EXPECT_EQ(block.out[0], (std::vector<float>{0.5f, 0.75f, -0.375f, 0.1875f}));
}

// Two inputs, two outputs and a ring are needed for processing. If one is missing, the outputs
// that do exist are still filled with zeros instead of being left as they were.
TEST(Processor, TooFewChannelsOrNoRingSilenceTheOutputs) {
  struct Case {
    bool initialize;
    std::vector<size_t> inputs, outputs;
  } cases[] = {
      {false, {64, 64}, {64, 64}},
      {true, {64}, {64, 64}},
      {true, {64, 64}, {64}},
      {true, {}, {64, 64, 64}},
  };
  for (const Case& c : cases) {
    processor p(false);
    if (c.initialize) {
      ASSERT_FALSE(p.Initialize(48000, 512));
    }
    stereoBlock block(p, c.inputs, c.outputs);
    // A nonzero input makes sure that the zeros in the output are not just the dry signal of a
    // silent input.
    for (auto& ch : block.in) std::fill(ch.begin(), ch.end(), 0.5f);
    p.ProcessAudio(*block.ctx);
    for (const auto& ch : block.out) EXPECT_EQ(ch, std::vector<float>(64, 0.0f));
    EXPECT_EQ(p.delay().pos, 0);  // the delay line did not advance
  }
}

// The shortest of the first two inputs and outputs sets the number of frames: min(8, 6, 10, 12) =
// 6. The third output has no part in that, so its length of 5 does not shorten the run.
TEST(Processor, OutputsBeyondTheInputLengthAndExtraChannelsAreZeroed) {
  std::unique_ptr<processor> p = initialized(48000, 0, 1, 0);  // dry only
  stereoBlock block(*p, {8, 6}, {10, 12, 5});
  std::fill(block.in[0].begin(), block.in[0].end(), 0.5f);
  std::fill(block.in[1].begin(), block.in[1].end(), -0.5f);
  p->ProcessAudio(*block.ctx);
  std::vector<float> want0(10, 0.0f), want1(12, 0.0f);
  std::fill_n(want0.begin(), 6, 0.5f);
  std::fill_n(want1.begin(), 6, -0.5f);
  EXPECT_EQ(block.out[0], want0);
  EXPECT_EQ(block.out[1], want1);
  EXPECT_EQ(block.out[2], std::vector<float>(5, 0.0f));
  EXPECT_EQ(p->delay().pos, 0);  // L 1: six frames written, position wraps every frame
}

TEST(Processor, InPlaceProcessingEqualsSeparateBuffers) {
  std::unique_ptr<processor> a = initialized(48000, 0.03, 0.5, 0.5);
  std::unique_ptr<processor> b = initialized(48000, 0.03, 0.5, 0.5);
  std::vector<float> left(700), right(700);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<float>(std::cos(0.05 * i));
    right[i] = static_cast<float>(std::sin(0.07 * i));
  }
  stereoBlock separate(*a, {700, 700}, {700, 700});
  separate.in = {left, right};
  // Assigning the vectors may have moved their storage, so the context is pointed at the samples
  // again before use.
  separate.ctx->Input = {separate.in[0], separate.in[1]};
  a->ProcessAudio(*separate.ctx);

  // Outputs crossed onto the inputs: output 0 overwrites input 1's storage and vice versa.
  std::vector<float> l = left, r = right;
  auto ctx = kestle::process::NewContext(8192, b->GetParameters());
  ctx->Input = {l, r};
  // With crossed buffers, writing one output of a frame destroys the other channel's input of that
  // frame. Both inputs therefore have to be read before either output is written.
  ctx->Output = {r, l};
  b->ProcessAudio(*ctx);
  // Output 0 was mapped onto r, so the left result is found there and the right one in l.
  EXPECT_EQ(r, separate.out[0]);
  EXPECT_EQ(l, separate.out[1]);
}

TEST(Processor, DelayChangeRetunesAtTheNextCall) {
  std::unique_ptr<processor> p = initialized(48000);
  stereoBlock block(*p, {16, 16}, {16, 16});
  p->controls()[kDelayLength]->SetNormalized(0.2);
  // Setting the control does not touch the delay line; the old window stays until ProcessAudio
  // compares the control with what is configured.
  EXPECT_EQ(p->delay().length, 480);
  p->ProcessAudio(*block.ctx);
  EXPECT_EQ(p->delay().length, 960);
  EXPECT_EQ(p->delay().configured, 200.0f);
}

TEST(Processor, SubnormalResultsFlushToPositiveZeroAndNaNPropagates) {
  std::unique_ptr<processor> p = initialized(48000, 0.1, 1, 0);  // dry only
  stereoBlock block(*p, {5, 5}, {5, 5});
  // The values are two subnormals of either sign, the smallest normal number, which must survive,
  // a NaN and a negative zero.
  const float left[] = {1e-39f, -1e-39f, 0x1p-126f, kNaN, -0.0f};
  std::copy(std::begin(left), std::end(left), block.in[0].begin());
  block.in[1][0] = std::numeric_limits<float>::infinity();
  p->ProcessAudio(*block.ctx);
  EXPECT_TRUE(sameBits(block.out[0][0], 0.0f));
  EXPECT_TRUE(sameBits(block.out[0][1], 0.0f));
  EXPECT_EQ(block.out[0][2], 0x1p-126f);
  EXPECT_TRUE(std::isnan(block.out[0][3]));
  // Equality holds for either sign of zero, so this line does not fix the sign.
  EXPECT_EQ(block.out[0][4], 0.0f);
  // The infinity is still waiting in the delay line during these five frames. The wet part is
  // therefore zero times zero and not zero times infinity, which would be NaN.
  EXPECT_EQ(block.out[1][0], std::numeric_limits<float>::infinity());
  // The other channel and the following samples are untouched by the NaN.
  EXPECT_EQ(block.out[1][3], 0.0f);
}

TEST(Processor, FlushSubnormal) {
  struct Case {
    float in, out;
  } cases[] = {{0x1p-126f, 0x1p-126f},
               {std::nextafter(0x1p-126f, 0.0f), 0},
               {-1e-40f, 0},
               {0x1p-149f, 0},
               {-0x1p-149f, 0},
               {-0.0f, -0.0f},
               {0.0f, 0.0f},
               {-0x1p-126f, -0x1p-126f},
               {1.5f, 1.5f},
               {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}};
  // Bits are compared because == would accept -0 for +0, and the table tells them apart: a flushed
  // negative value becomes +0, while a -0 passed in stays -0.
  for (const Case& c : cases) EXPECT_TRUE(sameBits(flushSubnormal(c.in), c.out)) << c.in;
  EXPECT_TRUE(std::isnan(flushSubnormal(kNaN)));
}

// dynamic_cast yields null for an interface the object does not implement, so an interface gained
// or lost by the class shows up here, whether or not its methods are ever called.
TEST(Processor, ImplementsExactlyTheEffectsCapabilities) {
  processor p(false);
  kestle::plugin::Processor* base = &p;
  EXPECT_NE(dynamic_cast<kestle::plugin::AutomationParameterProcessor*>(base), nullptr);
  EXPECT_NE(dynamic_cast<kestle::plugin::ControllerParameterProcessor*>(base), nullptr);
  EXPECT_NE(dynamic_cast<kestle::plugin::StatefulProcessor*>(base), nullptr);
  EXPECT_NE(dynamic_cast<kestle::plugin::FactoryProgramProvider*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::plugin::LatencyChangeProcessor*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::plugin::MIDIControllerMapper*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::plugin::OutputEventCapacityProvider*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::plugin::ProcessingStateProcessor*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::plugin::TerminatingProcessor*>(base), nullptr);
  EXPECT_EQ(dynamic_cast<kestle::plugin::HostCallObserver*>(base), nullptr);
}

}  // namespace
}  // namespace larkspan
