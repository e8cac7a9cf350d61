/*
 * Checks that the block kernels in the global registry give exactly the output and end state of
 * the one-sample routine. Kernels are first filtered by what the running CPU supports. Each then
 * gets its own copy of the input, since ProcessBlock overwrites its buffer and returns the new
 * state. Results are compared bit by bit, with no tolerance.
 */
#include "dsp/arch/kernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/arch/registry.h"

namespace kestle::dsp {
namespace {

// Compares representations because == would accept 0.0 for -0.0 and reject a NaN against an
// identical NaN.
bool sameBits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!sameBits(a[i], b[i])) return false;
  }
  return true;
}

std::vector<OpEntry> runnableKernels() {
  std::vector<OpEntry> out;
  for (const OpEntry& e : Global().Entries()) {
    // A kernel above the supported level could execute instructions this CPU lacks and end the
    // test run.
    if (e.SIMDLevel <= SupportedSIMDLevel()) out.push_back(e);
  }
  return out;
}

// Every kernel must give the bits ProcessSample gives, including for the remainder samples
// that do not fill a whole unrolled pass.
TEST(BlockKernels, BitIdenticalToProcessSampleForEveryLength) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coef(-0.9, 0.9), sig(-1, 1);
  const std::vector<OpEntry> kernels = runnableKernels();
  ASSERT_GE(kernels.size(), 2u);
  for (size_t len : {0, 1, 2, 3, 4, 5, 6, 7, 9, 513}) {
    Section ref;
    ref.B0 = coef(rng);
    ref.B1 = coef(rng);
    ref.B2 = coef(rng);
    ref.A1 = coef(rng);
    ref.A2 = coef(rng) * 0.5;
    ref.d0 = sig(rng);
    ref.d1 = sig(rng);
    const Coefficients c = ref;
    // Taken before the ProcessSample loop, which advances ref.d0 and ref.d1 to the expected end
    // state.
    const SectionState start{ref.d0, ref.d1};
    std::vector<double> input(len);
    for (double& v : input) v = sig(rng);
    if (len > 3) input[3] = 1e-310;  // subnormal input takes the same path everywhere
    std::vector<double> want = input;
    for (double& v : want) v = ref.ProcessSample(v);

    for (const OpEntry& k : kernels) {
      std::vector<double> got = input;
      const SectionState end = k.ProcessBlock(c, start, got);
      EXPECT_TRUE(sameBits(got, want)) << k.Name << " length " << len;
      EXPECT_TRUE(sameBits(end.d0, ref.d0)) << k.Name << " length " << len;
      EXPECT_TRUE(sameBits(end.d1, ref.d1)) << k.Name << " length " << len;
    }
  }
}

TEST(BlockKernels, ContinuingAcrossBlocksEqualsOneBlock) {
  const Coefficients c{0.3, 1, 0, 0.3, 0};
  std::vector<double> whole(37);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = (i % 5) * 0.125 - 0.25;
  for (const OpEntry& k : runnableKernels()) {
    std::vector<double> a = whole, b = whole;
    k.ProcessBlock(c, {}, a);
    // 37 samples split into 11 and 26; s carries the filter's memory over the cut, which a second
    // start from {} would lose.
    SectionState s = k.ProcessBlock(c, {}, std::span<double>(b).first(11));
    k.ProcessBlock(c, s, std::span<double>(b).subspan(11));
    EXPECT_TRUE(sameBits(a, b)) << k.Name;
  }
}

}  // namespace
}  // namespace kestle::dsp
