// The delay's arithmetic written inline, without the framework: the yardstick the effect's
// benchmarks measure against. Benchmarks only.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "plugins/larkspan/processor.h"

namespace kestle::bench {

inline std::vector<float> noise(unsigned seed, size_t n) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1, 1);
  std::vector<float> v(n);
  for (float& x : v) x = dist(rng);
  return v;
}

// A processor at `rate` with the default delay, Dry Mix at dryMix (normalized) and Wet Mix 100 %.
inline std::unique_ptr<larkspan::processor> tunedProcessor(double rate, int32_t maxBlock,
                                                           double dryMix = 0.5) {
  auto p = std::make_unique<larkspan::processor>(false);
  p->controls()[larkspan::kDryMix]->SetNormalized(dryMix);
  if (p->Initialize(rate, maxBlock)) throw std::runtime_error("initialize failed");
  return p;
}

// Whether the first n samples hold the same bits.
inline bool sameBits(const float* a, const float* b, size_t n) {
  return std::memcmp(a, b, n * sizeof(float)) == 0;
}

// Ring write and read, the two allpass steps in the section's order, the mix in double with one
// rounding, the subnormal flush, over blocks of a fixed size; input is noise(1) and noise(2).
// The allpass steps run one channel after the other (scalar), or both at once in two double
// lanes (lanes), as the effect's delay line steps them: the same bits, in fewer instructions.
// The flush reads the float's bits, as the effect does (bits), or compares the magnitude as a
// double (compare), the flush of the loop the older rows' targets were set against: the same
// bits again, at about 2 ns more per frame.
// Coefficients and gains are a tuned processor's, kept in members so that the compiler cannot
// fold them: with GCC 12, Google Benchmark 1.7's DoNotOptimize(double&) drops the store that
// initializes such a local, and a loop so "kept opaque" multiplies by whatever the stack held.
class bareDelay {
 public:
  enum class stepping { scalar, lanes };
  enum class flushing { bits, compare };

  bareDelay(const larkspan::processor& p, size_t block, stepping steps = stepping::scalar,
            flushing flush = flushing::bits)
      : block_(block),
        steps_(steps),
        flush_(flush),
        in0_(noise(1, block)),
        in1_(noise(2, block)),
        out0_(block),
        out1_(block) {
    const kestle::dsp::Section& s = p.delay().allpass[0];
    b0_ = s.B0, b1_ = s.B1, b2_ = s.B2, a1_ = s.A1, a2_ = s.A2;
    dry_ = larkspan::mixGain(*p.controls()[larkspan::kDryMix]);
    wet_ = larkspan::mixGain(*p.controls()[larkspan::kWetMix]);
    length_ = p.delay().length;
    ring_.resize(p.delay().ring.size());
  }

  [[gnu::noinline]] void run() {
    if (steps_ == stepping::lanes) {
      flush_ == flushing::bits ? runLanes<flushBits>() : runLanes<flushCompare>();
    } else {
      flush_ == flushing::bits ? runScalar<flushBits>() : runScalar<flushCompare>();
    }
    benchmark::DoNotOptimize(out0_.data());
    benchmark::DoNotOptimize(out1_.data());
    benchmark::ClobberMemory();
  }

  size_t block() const { return block_; }
  int64_t length() const { return length_; }
  const std::vector<float>& in0() const { return in0_; }
  const std::vector<float>& in1() const { return in1_; }
  const float* out0() const { return out0_.data(); }
  const float* out1() const { return out1_.data(); }

 private:
  // The effect's own flush, and the compare of the older loop.
  static float flushBits(float v) { return larkspan::flushSubnormal(v); }
  static float flushCompare(float v) {
    return v != 0 && std::abs(static_cast<double>(v)) < 0x1p-126 ? 0.0f : v;
  }

  template <float (*flush)(float)>
  void runScalar() {
    const double b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_, wet = wet_, dry = dry_;
    double d0l = d0l_, d1l = d1l_, d0r = d0r_, d1r = d1r_;
    int64_t pos = pos_;
    for (size_t i = 0; i < block_; ++i) {
      const float l = in0_[i], r = in1_[i];
      ring_[static_cast<size_t>(pos)] = {l, r};
      if (++pos == length_) pos = 0;
      const double ul = ring_[static_cast<size_t>(pos)][0], ur = ring_[static_cast<size_t>(pos)][1];
      const double yl = b0 * ul + d0l;
      d0l = (b1 * ul - a1 * yl) + d1l;
      d1l = b2 * ul - a2 * yl;
      const double yr = b0 * ur + d0r;
      d0r = (b1 * ur - a1 * yr) + d1r;
      d1r = b2 * ur - a2 * yr;
      out0_[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yl)) * wet +
                                          static_cast<double>(l) * dry));
      out1_[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(yr)) * wet +
                                          static_cast<double>(r) * dry));
    }
    d0l_ = d0l, d1l_ = d1l, d0r_ = d0r, d1r_ = d1r;
    pos_ = pos;
  }

  template <float (*flush)(float)>
  void runLanes() {
    using lanes = double __attribute__((vector_size(16)));
    const lanes b0 = {b0_, b0_}, b1 = {b1_, b1_}, b2 = {b2_, b2_}, a1 = {a1_, a1_},
                a2 = {a2_, a2_};
    const double wet = wet_, dry = dry_;
    lanes d0 = {d0l_, d0r_}, d1 = {d1l_, d1r_};
    int64_t pos = pos_;
    for (size_t i = 0; i < block_; ++i) {
      const float l = in0_[i], r = in1_[i];
      ring_[static_cast<size_t>(pos)] = {l, r};
      if (++pos == length_) pos = 0;
      const lanes x = {ring_[static_cast<size_t>(pos)][0], ring_[static_cast<size_t>(pos)][1]};
      const lanes y = b0 * x + d0;
      d0 = (b1 * x - a1 * y) + d1;
      d1 = b2 * x - a2 * y;
      out0_[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(y[0])) * wet +
                                          static_cast<double>(l) * dry));
      out1_[i] = flush(static_cast<float>(static_cast<double>(static_cast<float>(y[1])) * wet +
                                          static_cast<double>(r) * dry));
    }
    d0l_ = d0[0], d0r_ = d0[1], d1l_ = d1[0], d1r_ = d1[1];
    pos_ = pos;
  }

  size_t block_;
  stepping steps_;
  flushing flush_;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, wet_ = 0, dry_ = 0;
  int64_t length_ = 0;
  std::vector<std::array<float, 2>> ring_;
  double d0l_ = 0, d1l_ = 0, d0r_ = 0, d1r_ = 0;
  int64_t pos_ = 0;
  std::vector<float> in0_, in1_, out0_, out1_;
};

// The bare loop is a yardstick only while it computes what the measured path does: the same
// output bits, block for block, for four trips round the delay window and at least four blocks.
// `path` runs one block of the same size on the same input and gives its two output channels.
template <class Path>
bool sameWork(Path& path, bareDelay& bare) {
  const int64_t frames = std::max<int64_t>(4 * bare.length(), 4 * static_cast<int64_t>(bare.block()));
  for (int64_t done = 0; done < frames; done += static_cast<int64_t>(bare.block())) {
    path.run();
    bare.run();
    if (!sameBits(path.out0(), bare.out0(), bare.block()) ||
        !sameBits(path.out1(), bare.out1(), bare.block())) {
      return false;
    }
  }
  return true;
}

}  // namespace kestle::bench
