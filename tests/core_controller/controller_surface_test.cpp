// The controller surface at the bridge: parameter descriptions with the String128 rule, text and
// value conversions, values set by the host (the program parameter's own path included), the
// host-call records, and the MIDI controller checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "core/bridge/bridge.h"
#include "probe.h"

namespace kestle::core {
namespace {

using namespace probe;

// Calls the bridge through the handle of one probe instance, as a host would, and compares what
// comes back in three places: the answer code, the out parameter and the probe's record of what
// reached it. An answer of 0 means the call was accepted and 1 that it was refused. Out parameters
// are often filled with a marker first, so that a refused call can be seen to leave them alone.
// Rows of a table run in order on the same instance, and some rely on a value set by an earlier
// row.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Copies up to the first zero unit, so the field must be terminated: 127 units of text at most in
// the 128 of a String128.
std::u16string field(const Steinberg::Vst::String128 s) {
  return reinterpret_cast<const char16_t*>(s);
}

// GoogleTest builds a new fixture for each test, so parameter values and records do not carry over
// from one test to the next. A zero handle means there is no instance, and the failed assertion in
// SetUp keeps the test body from running.
class ControllerSurface : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(probe.handle, 0u); }
  Instance probe;
};

TEST_F(ControllerSurface, ParameterInfoDescribesEachIndex) {
  const Handle h = probe.handle;
  ASSERT_EQ(BridgeEditControllerGetParameterCount(h), 5);
  struct Case {
    int32_t index;
    uint32_t id;
    std::u16string title, units;
    // The step count is one less than the number of positions: 2 for the three programs, 0 for the
    // continuous parameters.
    int32_t steps;
    double defaultValue;
    int32_t flags;
  } cases[] = {
      {0, kDelay, u"Delay", u"ms", 0, 0.1, 1},
      {1, kMix, u"Mix", u"", 0, 0.0, 1},
      {4, kProgram, u"Program", u"", 2, 0.0, 32777},
  };
  for (const Case& c : cases) {
    Steinberg::Vst::ParameterInfo info{};
    ASSERT_EQ(BridgeEditControllerGetParameterInfo(h, c.index, &info), 0) << c.index;
    EXPECT_EQ(info.id, c.id);
    EXPECT_EQ(field(info.title), c.title);
    EXPECT_EQ(field(info.shortTitle), c.title);
    EXPECT_EQ(field(info.units), c.units);
    EXPECT_EQ(info.stepCount, c.steps);
    EXPECT_EQ(info.defaultNormalizedValue, c.defaultValue);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, c.flags);
  }
  Steinberg::Vst::ParameterInfo info{};
  // A marker: the refused indexes on both sides of the valid range 0 to 4 must leave the caller's
  // structure unwritten.
  info.id = 42;
  for (int32_t index : {-1, 5, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(BridgeEditControllerGetParameterInfo(h, index, &info), 1) << index;
  }
  EXPECT_EQ(info.id, 42u);
  EXPECT_EQ(BridgeEditControllerGetParameterInfo(h, 0, nullptr), 1);
}

TEST_F(ControllerSurface, LongTitlesKeep127UnitsAndNeverHalfAPair) {
  Steinberg::Vst::ParameterInfo info{};
  // 126 letters and a character outside the BMP: the pair would need units 127 and 128.
  ASSERT_EQ(BridgeEditControllerGetParameterInfo(probe.handle, 2, &info), 0);
  EXPECT_EQ(field(info.title), std::u16string(126, u'a'));
  ASSERT_EQ(BridgeEditControllerGetParameterInfo(probe.handle, 3, &info), 0);
  // Here all 127 units are used, and the last of the 128 is left for the terminator.
  EXPECT_EQ(field(info.title), std::u16string(127, u'b'));
  EXPECT_EQ(field(info.shortTitle), std::u16string(127, u'b'));
}

TEST_F(ControllerSurface, ValuesBecomeTextAndTextBecomesValues) {
  const Handle h = probe.handle;
  struct Format {
    uint32_t id;
    double value;
    int32_t answer;
    std::u16string text;
  } formats[] = {
      {kDelay, 0.25, 0, u"250.00"}, {kProgram, 0.5, 0, u"Warm"}, {kProgram, 1.0, 0, u"Bright"},
      {kProgram, 0.0, 0, u"Init"},  {99, 0.5, 1, u"untouched"},
  };
  // The three programs sit at 0, 0.5 and 1, and their names serve as the text. For the unknown ID
  // 99 the buffer keeps its earlier content.
  for (const Format& c : formats) {
    char16_t text[128] = u"untouched";
    EXPECT_EQ(BridgeEditControllerGetParamStringByValue(h, c.id, text, c.value), c.answer);
    EXPECT_EQ(std::u16string(text), c.text) << c.id << " " << c.value;
  }
  // A missing text buffer is accepted, unlike the missing value pointer in the parsing call below,
  // which is refused.
  EXPECT_EQ(BridgeEditControllerGetParamStringByValue(h, kDelay, nullptr, 0.5), 0);

  struct Parse {
    uint32_t id;
    const char16_t* text;
    int32_t answer;
    double value;
  } parses[] = {
      {kDelay, u"250", 0, 0.25},  {kProgram, u"BRIGHT", 0, 1.0}, {kProgram, u"warm", 0, 0.5},
      {kProgram, u"Cold", 1, -7}, {kDelay, u"fast", 1, -7},      {kDelay, nullptr, 1, -7},
      {99, u"1", 1, -7},
  };
  for (const Parse& c : parses) {
    // -7 lies outside the normalized range, so it can only remain if the call wrote nothing.
    // Program names match in any letter case ("BRIGHT" gives 1.0), and a name that is not in the
    // list is refused.
    double value = -7;
    EXPECT_EQ(BridgeEditControllerGetParamValueByString(h, c.id, c.text, &value), c.answer);
    EXPECT_EQ(value, c.value) << c.id;
  }
  EXPECT_EQ(BridgeEditControllerGetParamValueByString(h, kDelay, u"1", nullptr), 1);
}

TEST_F(ControllerSurface, PlainAndNormalizedConvertThroughTheParameter) {
  const Handle h = probe.handle;
  EXPECT_EQ(BridgeEditControllerNormalizedParamToPlain(h, kDelay, 0.25), 250);
  EXPECT_EQ(BridgeEditControllerPlainParamToNormalized(h, kDelay, 500), 0.5);
  EXPECT_EQ(BridgeEditControllerNormalizedParamToPlain(h, kProgram, 1.0), 2);
  // These two entries return the value itself and have no room for an answer code, so an unknown
  // ID gets its input back unconverted.
  EXPECT_EQ(BridgeEditControllerNormalizedParamToPlain(h, 99, 0.25), 0.25);
  EXPECT_EQ(BridgeEditControllerPlainParamToNormalized(h, 99, 500), 500);
}

TEST_F(ControllerSurface, SetParamNormalizedClampsTellsAndIgnoresNonFiniteValues) {
  const Handle h = probe.handle;
  // Finite values outside 0 to 1 are clamped, and the processor is told the clamped value. NaN and
  // the infinities are answered with 0 but neither stored nor told; infinity is not clamped to 1.
  // Their expected 0.25 is what the third row stored, so the order of the rows matters.
  struct Case {
    uint32_t id;
    double value;
    int32_t answer;
    double stored;
    bool told;
  } cases[] = {
      {kMix, 1.5, 0, 1.0, true},    {kMix, -0.5, 0, 0.0, true},   {kMix, 0.25, 0, 0.25, true},
      {kMix, kNaN, 0, 0.25, false}, {kMix, kInf, 0, 0.25, false}, {kMix, -kInf, 0, 0.25, false},
      {99, 0.5, 1, 0.0, false},
  };
  for (const Case& c : cases) {
    // Cleared before each row so that told holds only what this one call caused.
    probe.record().clear();
    EXPECT_EQ(BridgeEditControllerSetParamNormalized(h, c.id, c.value), c.answer) << c.value;
    EXPECT_EQ(BridgeEditControllerGetParamNormalized(h, c.id), c.stored) << c.value;
    std::vector<std::pair<uint32_t, double>> told = probe.record().told;
    if (c.told) {
      ASSERT_EQ(told.size(), 1u) << c.value;
      EXPECT_EQ(told[0], std::make_pair(c.id, c.stored));
    } else {
      EXPECT_TRUE(told.empty()) << c.value;
    }
  }
}

TEST_F(ControllerSurface, TheProgramParameterSelectsInsteadOfStoring) {
  const Handle h = probe.handle;
  factoryPrograms& programs = *probe.impl().programs;
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, 0.5), 0);
  // The normalized value selects a program by index: 0.5 over three positions is program 1.
  EXPECT_EQ(probe.record().applied, std::vector<int32_t>{1});
  EXPECT_EQ(BridgeEditControllerGetParamNormalized(h, kProgram), 0.5);
  // Already current, then the nearest of the three positions.
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, 0.5), 0);
  // 0.9 lies closer to 1.0 than to 0.5, so program 2 is applied. The repeated 0.5 before it adds
  // no entry to applied.
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, 0.9), 0);
  EXPECT_EQ(probe.record().applied, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(probe.record().told.empty());

  // Here a non-finite value is refused with 1, whereas an ordinary parameter answers 0 and ignores
  // it.
  for (double bad : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, bad), 1);
  }
  // While processing, the selection waits for the audio thread.
  programs.markProcessing(true);
  ASSERT_EQ(BridgeEditControllerSetParamNormalized(h, kProgram, 0.0), 0);
  EXPECT_EQ(BridgeEditControllerGetParamNormalized(h, kProgram), 1.0);
  // The request was for program 0, yet 1 stands beside the processing bit: a held first program
  // must differ from no held program. Until it is applied, the parameter still reads 1.0, which is
  // program 2.
  EXPECT_EQ(programs.selection.load(), factoryPrograms::kProcessingBit | 1);
  EXPECT_EQ(probe.record().applied.size(), 2u);
}

TEST_F(ControllerSurface, EachCallIsReportedWithItsArguments) {
  const Handle h = probe.handle;
  struct Case {
    const char* method;
    // The first slot carries the parameter's index or ID, and the unused slots stay 0. The
    // floating-point field carries the value passed in; for the parsing call it stays 0, so the
    // parsed number is not reported. The last row reads back the 0.625 that the row before it set,
    // so those two must stay in this order.
    std::array<int64_t, 3> ints;
    double value;
    std::function<void()> call;
  };
  Steinberg::Vst::ParameterInfo info{};
  char16_t text[128] = {};
  double parsed = 0;
  // One call per line reads as the table it is.
  // clang-format off
  const Case cases[] = {
      {"IEditController.getParameterCount", {}, 0, [&] { BridgeEditControllerGetParameterCount(h); }},
      {"IEditController.getParameterInfo", {4, 0, 0}, 0, [&] { BridgeEditControllerGetParameterInfo(h, 4, &info); }},
      {"IEditController.getParamStringByValue", {1, 0, 0}, 0.75, [&] { BridgeEditControllerGetParamStringByValue(h, 1, text, 0.75); }},
      {"IEditController.getParamValueByString", {0, 0, 0}, 0, [&] { BridgeEditControllerGetParamValueByString(h, 0, u"3", &parsed); }},
      {"IEditController.normalizedParamToPlain", {0, 0, 0}, 0.5, [&] { BridgeEditControllerNormalizedParamToPlain(h, 0, 0.5); }},
      {"IEditController.plainParamToNormalized", {0, 0, 0}, 20, [&] { BridgeEditControllerPlainParamToNormalized(h, 0, 20); }},
      {"IEditController.setParamNormalized", {1, 0, 0}, 0.625, [&] { BridgeEditControllerSetParamNormalized(h, 1, 0.625); }},
      // The value read is reported, after reading.
      {"IEditController.getParamNormalized", {1, 0, 0}, 0.625, [&] { BridgeEditControllerGetParamNormalized(h, 1); }},
  };
  // clang-format on
  for (const Case& c : cases) {
    probe.record().clear();
    c.call();
    // Held to the end of the loop body because method and call below are references into the
    // recorded entry, not copies.
    std::lock_guard lock(probe.record().mu);
    ASSERT_EQ(probe.record().hostCalls.size(), 1u) << c.method;
    const auto& [method, call] = probe.record().hostCalls[0];
    EXPECT_EQ(method, c.method);
    EXPECT_EQ(call.Int, c.ints) << c.method;
    EXPECT_EQ(call.Float, c.value) << c.method;
  }
}

TEST_F(ControllerSurface, MidiAssignmentsNeedAnEventInputBus) {
  const Handle h = probe.handle;
  EXPECT_EQ(BridgeHasMIDIControllerMapping(h), 1);
  // With a mapping in place, a call that got past the bus check would have an answer to give, so a
  // refusal can only come from the check.
  probe.record().mapping = kMix;
  uint32_t id = 77;
  // The effect's buses are audio only, so no bus index passes the check.
  for (int32_t bus : {0, 1, -1}) {
    EXPECT_EQ(BridgeGetMIDIControllerAssignment(h, bus, 0, 7, &id), 1) << bus;
  }
  EXPECT_EQ(BridgeGetMIDIControllerAssignment(h, 0, 0, 7, nullptr), 1);
  EXPECT_EQ(id, 77u);
  // The processor was not asked at all: the bus is checked before the mapping is looked up.
  EXPECT_EQ(probe.record().mappingAsked, 0);
}

}  // namespace
}  // namespace kestle::core
