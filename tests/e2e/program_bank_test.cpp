// Quillon's three programs as a host sees them in the saved state, step by step through host
// behaviours that once lost a program's contents: a switch must store into the program that was
// really current the values that were really its own.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string>

#include "tests/e2e/quillon_host.h"

namespace e2e {
namespace {

using kestle::hosting::Module;
using Program = std::array<float, 3>;  // Delay Length, Dry Mix, Wet Mix, normalized
using Bank = std::array<Program, 3>;

// The programs of a saved state: the custom block after the four parameter entries holds the
// three slots, the active one written from the live controls.
Bank bankOf(const std::vector<uint8_t>& state) {
  constexpr size_t kBlock = 14 + 12 * 4 + 4 + 8;
  Bank bank{};
  EXPECT_EQ(state.size(), kBlock + 41);
  if (state.size() != kBlock + 41) return bank;
  for (size_t p = 0; p < 3; ++p) {
    for (size_t j = 0; j < 3; ++j) {
      uint32_t bits = 0;
      std::memcpy(&bits, state.data() + kBlock + 5 + 4 * (3 * p + j), 4);
      bank[p][j] = std::bit_cast<float>(bits);
    }
  }
  return bank;
}

std::string show(const Bank& bank) {
  std::string out;
  for (const Program& p : bank) {
    out +=
        "[" + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "]";
  }
  return out;
}

constexpr Program kA{0.5f, 0.3f, 0.7f};
constexpr Program kB{0.25f, 0.8f, 0.25f};
constexpr Program kZero{0, 0, 0};

TEST(ProgramsInTheHost, NoProgramTakesAnotherProgramsValues) {
  kestle::Result<std::unique_ptr<Module>> module = Module::load(KESTLE_LARKSPAN_BUNDLE);
  ASSERT_TRUE(module.ok()) << module.error().message();
  Quillon q(**module, 48000, 64);
  ASSERT_TRUE(q.ok);
  Vst::IEditController* ctl = q.controller();
  const auto controls = [&](const Program& p, int32 offset) {
    for (uint32 j = 0; j < 3; ++j) q.changes.add(j, offset, p[j]);
  };
  const auto expectBank = [&](const char* step, const Bank& want) {
    kestle::Result<std::vector<uint8_t>> state = q.instance->getState();
    ASSERT_TRUE(state.ok());
    EXPECT_EQ(bankOf(*state), want) << step << ": " << show(bankOf(*state));
  };

  // Program 0 gets A; a switch to program 1 (all zero) stores it.
  controls(kA, 0);
  ASSERT_EQ(q.run(64), kResultOk);
  q.changes.add(3, 0, 0.5);
  ASSERT_EQ(q.run(64), kResultOk);
  expectBank("switch to 1", {kA, kZero, kZero});

  // The host re-read program 1's values and sends them back with its next program change, at
  // the same sample: program 0 comes back with A, not with program 1's values.
  controls(kZero, 0);
  q.changes.add(3, 0, 0.0);
  ASSERT_EQ(q.run(64), kResultOk);
  EXPECT_EQ(ctl->getParamNormalized(1), static_cast<double>(kA[1]));
  expectBank("back to 0 with the host's echo", {kA, kZero, kZero});
  // Automation at the same sample that sets another value still overrides the program.
  q.changes.add(3, 0, 1.0);
  controls(kB, 0);
  ASSERT_EQ(q.run(64), kResultOk);
  expectBank("to 2 with automation", {kA, kZero, kB});

  // A held selection, the host stopping and starting, another selection, the state.
  ASSERT_EQ(ctl->setParamNormalized(3, 0.0), kResultOk);  // held: processing is on
  expectBank("held selection", {kA, kZero, kB});
  ASSERT_EQ(q.processor()->setProcessing(false), kResultOk);
  ASSERT_EQ(q.instance->component()->setActive(false), kResultOk);
  expectBank("deactivated", {kA, kZero, kB});
  ASSERT_EQ(q.instance->component()->setActive(true), kResultOk);
  ASSERT_EQ(q.processor()->setProcessing(true), kResultOk);
  expectBank("activated", {kA, kZero, kB});
  ASSERT_EQ(ctl->setParamNormalized(3, 0.5), kResultOk);
  ASSERT_EQ(q.run(64), kResultOk);  // applies the last selection, program 1
  EXPECT_EQ(ctl->getParamNormalized(3), 0.5);
  expectBank("another selection", {kA, kZero, kB});
  ASSERT_EQ(ctl->setParamNormalized(3, 0.0), kResultOk);
  ASSERT_EQ(q.run(64), kResultOk);
  EXPECT_EQ(ctl->getParamNormalized(0), static_cast<double>(kA[0]));
  expectBank("back to 0", {kA, kZero, kB});
}

}  // namespace
}  // namespace e2e
