// The program-selection protocol between the controller and the audio thread, on the selection
// word alone: held while processing, echoed, overridden by the block's own program change.
#include "core/component/factory_programs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "fake_processor.h"
#include "vst3/errors.h"

namespace kestle::core {
namespace {

struct Programs {
  Programs() {
    programs = newFactoryPrograms(processor, processor.GetParameters().get()).value();
  }
  std::vector<std::string> applied() {
    std::vector<std::string> out;
    for (const std::string& c : processor.journal->calls) {
      if (c.rfind("Apply", 0) == 0) out.push_back(c);
    }
    return out;
  }
  std::vector<process::ParameterChange> block(std::vector<double> programValues) {
    std::vector<process::ParameterChange> changes{{0, 0.5, 0}};
    for (double v : programValues) changes.push_back({3, v, 10});
    return changes;
  }

  testing::FullProcessor processor;
  std::unique_ptr<factoryPrograms> programs;
};

TEST(FactoryPrograms, IndexRoundsToTheNearestProgram) {
  Programs p;
  struct Case {
    double value;
    std::optional<int32_t> program;
  } cases[] = {{0, 0}, {0.24, 0}, {0.25, 1}, {0.5, 1},  {0.76, 2},
               {1, 2}, {1.5, 2},  {-1, 0},   {NAN, {}}, {INFINITY, {}}};
  for (const Case& c : cases) EXPECT_EQ(p.programs->index(c.value), c.program) << c.value;
}

TEST(FactoryPrograms, ControllerAppliesAtOnceWhileProcessingIsOff) {
  Programs p;
  EXPECT_EQ(p.programs->selectFromController(NAN), vst3::ErrInvalidArgument);
  EXPECT_FALSE(p.programs->selectFromController(0.5));
  EXPECT_EQ(p.programs->parameter->GetNormalized(), 0.5);
  EXPECT_FALSE(p.programs->selectFromController(0.5));  // already current
  EXPECT_EQ(p.applied(), (std::vector<std::string>{"Apply 1"}));
  EXPECT_EQ(p.programs->selection.load(), 0);
}

TEST(FactoryPrograms, WhileProcessingTheAudioThreadAppliesTheHeldSelection) {
  struct Case {
    const char* name;
    std::vector<double> blockPrograms;  // program changes in the first block's automation
    std::vector<std::string> afterFirst;
    bool stillPending;
  } cases[] = {
      {"no program automation", {}, {"Apply 2"}, false},
      {"echoed", {1.0}, {}, false},
      {"another program", {0.5}, {}, true},
      {"non-finite program value", {NAN}, {"Apply 2"}, false},
  };
  for (const Case& c : cases) {
    Programs p;
    p.programs->markProcessing(true);
    ASSERT_FALSE(p.programs->selectFromController(1.0));
    EXPECT_EQ(p.programs->parameter->GetPlain(), 0) << c.name;
    EXPECT_EQ(p.programs->selection.load(), factoryPrograms::kProcessingBit | 3) << c.name;
    p.programs->applyPending(p.block(c.blockPrograms));
    EXPECT_EQ(p.applied(), c.afterFirst) << c.name;
    EXPECT_EQ(p.programs->selection.load() != factoryPrograms::kProcessingBit, c.stillPending)
        << c.name;
    p.programs->applyPending(p.block({}));
    if (c.stillPending) {
      EXPECT_EQ(p.applied().back(), "Apply 2") << c.name;
    }
    EXPECT_EQ(p.programs->selection.load(), factoryPrograms::kProcessingBit) << c.name;
  }
}

TEST(FactoryPrograms, TheProcessingBitAndDiscardKeepEachOther) {
  Programs p;
  p.programs->markProcessing(true);
  ASSERT_FALSE(p.programs->selectFromController(0.5));
  p.programs->markProcessing(false);
  // A selection left when processing stopped waits for the first block after the restart.
  EXPECT_EQ(p.programs->selection.load(), 2);
  p.programs->markProcessing(true);
  p.programs->discardPending();
  EXPECT_EQ(p.programs->selection.load(), factoryPrograms::kProcessingBit);
  p.programs->applyPending({});
  EXPECT_TRUE(p.applied().empty());
  p.programs->markProcessing(false);
  ASSERT_FALSE(p.programs->selectFromController(1.0));
  EXPECT_EQ(p.applied(), (std::vector<std::string>{"Apply 2"}));
}

// While a main thread holds the switch (a state being saved, a held selection landing), a block's
// program change is held for a later block. A later block's own program change supersedes it;
// a controller's held selection is kept over it.
TEST(FactoryPrograms, AProgramChangeABlockHadToHoldNeverOverridesALaterOne) {
  struct Case {
    const char* name;
    bool controllerSelection;  // program 2 selected before the held block
    std::vector<double> laterBlock;
    int32_t program;  // after a block without program changes
  } cases[] = {
      {"held, then applied by the next block", false, {}, 1},
      {"superseded by the next block's own change", false, {0.0}, 0},
      {"a controller's selection is kept", true, {0.0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Programs p;
    p.programs->markProcessing(true);
    if (c.controllerSelection) {
      ASSERT_FALSE(p.programs->selectFromController(1.0));
    }
    {
      factoryPrograms::exclusiveSwitch mainThread(*p.programs);
      p.programs->applyPending(p.block({0.5}));
      p.programs->applyFromBlock(1);
    }
    EXPECT_EQ(p.programs->parameter->GetPlain(), 0);
    const std::vector<process::ParameterChange> later = p.block(c.laterBlock);
    p.programs->applyPending(later);
    for (const process::ParameterChange& change : later) {
      if (change.ParamID == 3) p.programs->applyFromBlock(*p.programs->index(change.Value));
    }
    p.programs->applyPending(p.block({}));
    EXPECT_EQ(p.programs->parameter->GetPlain(), c.program);
    p.programs->markProcessing(false);
  }
}

// An effect's switch that fails unexpectedly must not leave the controller's switch marked as
// under way: starting processing would then wait for good.
TEST(FactoryPrograms, AFailingSwitchLeavesNoSwitchUnderWay) {
  struct throwingSwitch final : plugin::FactoryProgramProvider {
    plugin::FactoryProgramList FactoryPrograms() override { return {}; }
    void ApplyFactoryProgram(int32_t) override { throw std::runtime_error("switch failed"); }
  } failing;
  Programs p;
  p.programs->apply = &failing;
  EXPECT_THROW(p.programs->selectFromController(1.0), std::runtime_error);
  ASSERT_EQ(p.programs->selection.load() & factoryPrograms::kSwitchingBit, 0);
  p.programs->markProcessing(true);
  EXPECT_NE(p.programs->selection.load() & factoryPrograms::kProcessingBit, 0);
}

}  // namespace
}  // namespace kestle::core
