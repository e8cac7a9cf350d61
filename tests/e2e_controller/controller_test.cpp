// Quillon's controller as a host sees it through the built bundle: parameter descriptions and
// texts, values set by the host, the component handler's references, program selection with
// processing off, and the IUnitInfo answers.
#include <cmath>
#include <limits>

#include "hosting/component_handler.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "quillon.h"

namespace quillon {
namespace {

using kestle::hosting::ComponentHandlerRecorder;
using kestle::hosting::queryInterface;
using kestle::hosting::refCount;

// Checks the controller's answers against literal tables, with each test starting on the fresh
// instance the fixture builds. Component and controller are two interfaces of one instance, so a
// value set through one shows up in the state saved through the other. Texts come back in
// String128 buffers, which field() reads up to the first zero, so the tests zero each buffer
// before passing it in. Values stay in the instance between steps, which makes the order of rows
// and calls matter in the clamping and program tests.
std::u16string field(const String128 s) {
  return reinterpret_cast<const char16_t*>(s);
}

TEST_F(Quillon, DescribesItsFourParameters) {
  ASSERT_EQ(controller->getParameterCount(), 4);
  struct Case {
    ParamID id;
    std::u16string title, units;
    // 0 steps means a continuous parameter. The 2 steps of kProgram give three positions, at 0,
    // 0.5 and 1.
    int32 steps;
    double defaultValue;
    int32 flags;
  } cases[] = {
      {kDelayLength, u"Delay Length", u"ms", 0, 0.1, ParameterInfo::kCanAutomate},
      {kDryMix, u"Dry Mix", u"%", 0, 0.0, ParameterInfo::kCanAutomate},
      {kWetMix, u"Wet Mix", u"%", 0, 1.0, ParameterInfo::kCanAutomate},
      {kProgram, u"Program", u"", 2, 0.0, 32777},
  };
  for (int32 index = 0; index < 4; ++index) {
    const Case& c = cases[index];
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(index, info), kResultOk) << index;
    // The parameter is asked for by index but known by ID. The two agree here because the table
    // lists IDs 0 to 3 in order.
    EXPECT_EQ(info.id, c.id);
    EXPECT_EQ(field(info.title), c.title);
    EXPECT_EQ(field(info.shortTitle), c.title);
    EXPECT_EQ(field(info.units), c.units);
    EXPECT_EQ(info.stepCount, c.steps);
    EXPECT_EQ(info.defaultNormalizedValue, c.defaultValue);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(controller->getParamNormalized(c.id), c.defaultValue);
  }
  // Ties the literal in the table to the SDK's flag names: 1 + 8 + 32768 = 32777.
  EXPECT_EQ(ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsProgramChange,
            32777);
  ParameterInfo info{};
  // 4 is one past the last index and -1 one before the first.
  EXPECT_EQ(controller->getParameterInfo(4, info), kResultFalse);
  EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
}

TEST_F(Quillon, FormatsAndParsesValues) {
  struct Format {
    ParamID id;
    double value;
    std::u16string text;
  } formats[] = {
      {kDelayLength, 0.1, u"10.0"}, {kDelayLength, 0.25, u"25.0"}, {kDryMix, 0.5, u"50"},
      {kWetMix, 1.0, u"100"},       {kProgram, 0.5, u"Init"},      {kProgram, 1.0, u"Init"},
  };
  for (const Format& c : formats) {
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(c.id, c.value, text), kResultOk);
    EXPECT_EQ(field(text), c.text) << c.id << " " << c.value;
  }
  String128 none{};
  EXPECT_EQ(controller->getParamStringByValue(99, 0.5, none), kResultFalse);

  struct Parse {
    ParamID id;
    std::u16string text;
    // The parser takes a number with or without its unit and ignores case in program names. All
    // three programs are called "Init", so "INIT" has to settle on the first one, 0.0.
    tresult answer;
    double value;
  } parses[] = {
      {kProgram, u"INIT", kResultOk, 0.0},       {kDelayLength, u"25", kResultOk, 0.25},
      {kDelayLength, u"25 ms", kResultOk, 0.25}, {kDelayLength, u"25.0", kResultOk, 0.25},
      {kDryMix, u"12.5", kResultOk, 0.125},      {kProgram, u"Warm", kResultFalse, -1},
      {kDelayLength, u"long", kResultFalse, -1}, {99, u"1", kResultFalse, -1},
  };
  for (const Parse& c : parses) {
    String128 text{};
    // The copy brings no terminator with it; the text ends properly only because the buffer was
    // zeroed.
    std::copy(c.text.begin(), c.text.end(), text);
    // -1 lies outside the normalised range, so a refused parse that still wrote a value would show
    // up.
    double value = -1;
    EXPECT_EQ(controller->getParamValueByString(c.id, text, value), c.answer) << c.id;
    EXPECT_EQ(value, c.value) << c.id;
  }
  // The plain value and the text of the delay use different scales: 0.25 is 250 here but reads as
  // "25.0" in the table above.
  EXPECT_EQ(controller->normalizedParamToPlain(kDelayLength, 0.25), 250);
  EXPECT_EQ(controller->plainParamToNormalized(kWetMix, 25), 0.25);
  EXPECT_EQ(controller->normalizedParamToPlain(kProgram, 1.0), 2);
  // An unknown ID gets its value back unchanged, not an error.
  EXPECT_EQ(controller->normalizedParamToPlain(99, 0.3), 0.3);
}

TEST_F(Quillon, SetParamNormalizedClampsAndIgnoresNonFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    ParamID id;
    double value;
    tresult answer;
    // What a read gives after the set. Rows share one instance: 1.5 is stored as 1.0, and the NaN
    // row after it expects that 1.0 to be still there. NaN is answered with kResultOk for a
    // continuous parameter but with kResultFalse for the program.
    double stored;
  } cases[] = {
      {kDryMix, 1.5, kResultOk, 1.0},   {kDryMix, nan, kResultOk, 1.0},
      {kDryMix, 0.25, kResultOk, 0.25}, {kDryMix, -3, kResultOk, 0.0},
      {99, 0.5, kResultFalse, 0.0},     {kProgram, nan, kResultFalse, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(controller->setParamNormalized(c.id, c.value), c.answer) << c.id << " " << c.value;
    EXPECT_EQ(controller->getParamNormalized(c.id), c.stored) << c.id << " " << c.value;
  }
}

TEST_F(Quillon, KeepsOneReferenceToTheCurrentHandler) {
  auto a = kestle::hosting::make<ComponentHandlerRecorder>();
  auto b = kestle::hosting::make<ComponentHandlerRecorder>();
  ASSERT_EQ(controller->setComponentHandler(a.get()), kResultOk);
  // One reference is held by this test and one by the controller.
  EXPECT_EQ(refCount(a->unknown()), 2);
  ASSERT_EQ(controller->setComponentHandler(b.get()), kResultOk);
  EXPECT_EQ(refCount(a->unknown()), 1);
  EXPECT_EQ(refCount(b->unknown()), 2);
  // Setting the same handler twice must neither add a second reference nor lose the first.
  ASSERT_EQ(controller->setComponentHandler(b.get()), kResultOk);
  EXPECT_EQ(refCount(b->unknown()), 2);
  ASSERT_EQ(controller->setComponentHandler(nullptr), kResultOk);
  EXPECT_EQ(refCount(b->unknown()), 1);
  // The last release of the instance gives the handler back.
  ASSERT_EQ(controller->setComponentHandler(a.get()), kResultOk);
  // Both references have to go before the count is read. TearDown copes with this, since it
  // terminates the component only if there still is one.
  controller.reset();
  component->terminate();
  component.reset();
  EXPECT_EQ(refCount(a->unknown()), 1);
  // Values set by the host reach no handler: only edits in the editor are gestures. (The
  // handler is asked whether it offers a run loop.)
  for (const auto& call : a->calls()) {
    EXPECT_EQ(call.kind, kestle::hosting::HandlerCall::Kind::QueryInterface);
  }
}

TEST_F(Quillon, ProgramsSwitchAtOnceWhileProcessingIsOff) {
  // Edits program 0 away from its defaults, so the return to it below can show that the edit was
  // kept.
  ASSERT_EQ(controller->setParamNormalized(kDryMix, 0.5), kResultOk);
  // Program 1's slot is empty: all three controls at 0.
  ASSERT_EQ(controller->setParamNormalized(kProgram, 0.5), kResultOk);
  EXPECT_EQ(values(), (std::array<double, 4>{0.0, 0.0, 0.0, 0.5}));
  ASSERT_EQ(controller->setParamNormalized(kWetMix, 0.75), kResultOk);
  // Back to program 0 with what was live there, then program 1 with what it was left with.
  ASSERT_EQ(controller->setParamNormalized(kProgram, 0.0), kResultOk);
  // The delay returns as 0.1f, not 0.1: a program's slot holds floats, and the value went through
  // one when program 0 was left.
  EXPECT_EQ(values(), (std::array<double, 4>{0.1f, 0.5, 1.0, 0.0}));
  // 0.4 is not a program position. It selects program 1, which reads back as 0.5.
  ASSERT_EQ(controller->setParamNormalized(kProgram, 0.4), kResultOk);
  EXPECT_EQ(values(), (std::array<double, 4>{0.0, 0.0, 0.75, 0.5}));
  // The saved block names program 1 as active.
  const std::vector<uint8_t> state = save();
  ASSERT_EQ(state.size(), 115u);
  // The custom block starts at byte 74 with four magic bytes, and the active program follows them.
  EXPECT_EQ(state[74 + 4], 1);
}

TEST_F(Quillon, AnswersUnitAndProgramListQueries) {
  Ref<IUnitInfo> units = queryInterface<IUnitInfo>(component.get());
  ASSERT_TRUE(units);
  // The instance offers units but no MIDI controller mapping.
  EXPECT_FALSE(queryInterface<IMidiMapping>(component.get()));
  EXPECT_EQ(units->getUnitCount(), 1);
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, kRootUnitId);
  EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
  EXPECT_EQ(field(unit.name), u"Factory Programs");
  EXPECT_EQ(unit.programListId, 0);
  // An index beyond the only unit is an invalid argument, as it is for the program lists below.
  EXPECT_EQ(units->getUnitInfo(1, unit), kInvalidArgument);

  EXPECT_EQ(units->getProgramListCount(), 1);
  ProgramListInfo list{};
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.id, 0);
  EXPECT_EQ(field(list.name), u"Factory Programs");
  EXPECT_EQ(list.programCount, 3);
  EXPECT_EQ(units->getProgramListInfo(1, list), kInvalidArgument);

  struct Name {
    ProgramListID list;
    int32 index;
    // Unlike the index queries above, a wrong list ID or program index is answered with
    // kResultFalse. Valid indices run from 0 to 2.
    tresult answer;
  } names[] = {{0, 0, kResultOk},
               {0, 2, kResultOk},
               {0, 3, kResultFalse},
               {0, -1, kResultFalse},
               {1, 0, kResultFalse}};
  for (const Name& c : names) {
    String128 name{};
    EXPECT_EQ(units->getProgramName(c.list, c.index, name), c.answer) << c.list << c.index;
    // A refused query must leave the zeroed buffer empty.
    EXPECT_EQ(field(name), c.answer == kResultOk ? u"Init" : u"");
  }
  // A missing buffer is an invalid argument even when list and index are good.
  EXPECT_EQ(units->getProgramName(0, 0, nullptr), kInvalidArgument);

  String128 text{};
  EXPECT_EQ(units->getProgramInfo(0, 0, "name", text), kResultFalse);
  EXPECT_EQ(units->hasProgramPitchNames(0, 0), kResultFalse);
  EXPECT_EQ(units->getProgramPitchName(0, 0, 60, text), kResultFalse);
  EXPECT_EQ(units->getSelectedUnit(), kRootUnitId);
  EXPECT_EQ(units->selectUnit(0), kResultOk);
  EXPECT_EQ(units->selectUnit(1), kInvalidArgument);
  UnitID byBus = 5;
  EXPECT_EQ(units->getUnitByBus(kAudio, kInput, 0, 0, byBus), kResultFalse);
  EXPECT_EQ(units->setUnitProgramData(0, 0, stream().get()), kNotImplemented);
}

}  // namespace
}  // namespace quillon
