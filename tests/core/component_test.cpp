// componentImpl's lifecycle and buses, and the program list built at instance creation, with
// fake processors that record what the framework asks of them.
#include "core/component/component_impl.h"

#include <gtest/gtest.h>

#include "core/component/factory_programs.h"
#include "fake_processor.h"
#include "framework/bus/info.h"
#include "vst3/errors.h"

namespace kestle::core {
namespace {

using testing::FullProcessor;
using testing::Journal;
using testing::PlainProcessor;

// The journal must be declared before the component: members are initialized in declaration order,
// and the component's initializer passes the journal to the processor. The test keeps its own
// share, so it can both script the processor's errors and read what was recorded.
struct Fixture {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  componentImpl component{std::make_unique<FullProcessor>(journal)};
};

TEST(ComponentLifecycle, InitializeUsesTheDefaultRateAndBlockSize) {
  Fixture f;
  // An Error tests true when it holds a failure, so ASSERT_FALSE means that the call succeeded.
  ASSERT_FALSE(f.component.Initialize(nullptr));
  EXPECT_EQ(f.journal->sampleRate, 48000.0);
  EXPECT_EQ(f.journal->maxBlockSize, 8192);
  // The I/O mode is accepted whatever its value; 12345 is simply an arbitrary number.
  EXPECT_FALSE(f.component.SetIOMode(12345));
  EXPECT_EQ(f.component.GetControllerClassID(), plugin::ClassID{});
}

TEST(ComponentLifecycle, TerminateRetriesUntilTheProcessorSucceedsOnce) {
  Fixture f;
  const Error busy = Error::New("busy");
  f.journal->terminateErrors = {busy};
  EXPECT_EQ(f.component.Terminate(), busy);
  EXPECT_FALSE(f.component.Terminate());
  EXPECT_FALSE(f.component.Terminate());
  // Three calls were made but only two reached the processor: the one that failed and the one that
  // succeeded. After a success, Terminate answers without asking the processor again.
  EXPECT_EQ(std::count(f.journal->calls.begin(), f.journal->calls.end(), "Terminate"), 2);
}

TEST(ComponentLifecycle, DeactivationDropsPendingChangesAndEvents) {
  Fixture f;
  process::Context* ctx = f.component.processContext();
  ASSERT_TRUE(ctx);
  // The second round shows that the context still takes changes and events after it has been
  // cleared once. The component is never activated here, so the clearing does not depend on an
  // earlier activation.
  for (int round = 0; round < 2; ++round) {
    ctx->AddParameterChange(0, 0.5, 10);
    ctx->AddInputEvent(midi::Event{});
    EXPECT_FALSE(f.component.SetActive(false));
    EXPECT_FALSE(ctx->HasParameterChanges());
    // Clearing must leave the queue at its initial capacity.
    EXPECT_EQ(ctx->Events().Input().Capacity(), midi::EventQueue::kInitialCapacity);
    std::vector<midi::Event> left;
    EXPECT_TRUE(ctx->AppendInputEvents(left).empty());
  }
  f.journal->setActiveError = Error::New("refused");
  // The processor's own error comes back to the caller with its message unchanged.
  EXPECT_EQ(f.component.SetActive(true).message(), "refused");
}

TEST(ComponentBuses, CountsAndDescribesTheStereoPair) {
  Fixture f;
  struct Case {
    // The first number is the media type (0 audio, 1 event) and the second the direction (0 input,
    // 1 output). Types 2 and -1 and direction 2 do not exist, and they count zero buses instead of
    // failing.
    int32_t type, dir, count;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}, {-1, 1, 0}, {0, 2, 0}};
  for (int pass = 0; pass < 2; ++pass) {  // before initialize the processor answers
    for (const Case& c : cases) {
      EXPECT_EQ(f.component.GetBusCount(c.type, c.dir), c.count) << c.type << " " << c.dir;
    }
    // Running this at the end of the first pass makes the second pass ask an initialized
    // component. It runs once more after the second pass, so initializing twice must succeed too.
    ASSERT_FALSE(f.component.Initialize(nullptr));
  }
  Result<bus::Info> out = f.component.GetBusInfo(0, 1, 0);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->Name, "Stereo Out");
  EXPECT_EQ(out->ChannelCount, 2);
  EXPECT_TRUE(out->DefaultActive());
  EXPECT_EQ(f.component.GetBusInfo(0, 0, 0)->Name, "Stereo In");
  // There is one output bus, so index 1 is the first one out of range.
  EXPECT_EQ(f.component.GetBusInfo(0, 1, 1).error(), vst3::ErrNotImplemented);
  EXPECT_EQ(f.component.GetBusInfo(1, 0, 0).error(), vst3::ErrNotImplemented);
}

TEST(ComponentBuses, ActivationNeedsInitializeAndAnExistingBus) {
  Fixture f;
  // The same call succeeds after Initialize, so it is the missing initialization that fails here
  // and not the arguments.
  EXPECT_EQ(f.component.ActivateBus(0, 1, 0, false), bus::ErrBusNotFound);
  ASSERT_FALSE(f.component.Initialize(nullptr));
  EXPECT_FALSE(f.component.ActivateBus(0, 1, 0, false));
  EXPECT_FALSE(f.component.GetBusInfo(0, 1, 0)->Active());
  // Deactivating a bus changes only its current state; the default that the host was told about
  // stays.
  EXPECT_TRUE(f.component.GetBusInfo(0, 1, 0)->DefaultActive());
  Error missing = f.component.ActivateBus(1, 0, 0, true);
  // The returned error carries the bus coordinates in its message, so it is matched by kind with
  // is() and not by equality.
  EXPECT_TRUE(is(missing, bus::ErrBusNotFound));
  EXPECT_EQ(missing.message(), "bus not found: mediaType=1, direction=0, index=0");
}

TEST(ComponentTrace, ReportsEachCallWithItsArguments) {
  Fixture f;
  ASSERT_FALSE(f.component.Initialize(nullptr));
  f.component.SetIOMode(2);
  f.component.GetBusInfo(0, 1, 0);
  f.component.ActivateBus(0, 1, 0, true);
  f.component.SetActive(true);
  f.component.GetParamNormalized(0);
  const std::vector<plugin::HostCall>& calls = f.journal->hostCalls;
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].Method, "IComponent.initialize");
  EXPECT_EQ(calls[1].Method, "IComponent.setIoMode");
  EXPECT_EQ(calls[1].Int[0], 2);
  EXPECT_EQ(calls[2].Method, "IComponent.getBusInfo");
  // The three integers are media type, direction and index, in the order of the call.
  EXPECT_EQ(calls[2].Int, (std::array<int64_t, 3>{0, 1, 0}));
  EXPECT_EQ(calls[3].Method, "IComponent.activateBus");
  // The three integer slots are needed for the bus coordinates, so the on/off state travels as a
  // float: 1.0 for true.
  EXPECT_EQ(calls[3].Float, 1.0);
  EXPECT_EQ(calls[4].Method, "IComponent.setActive");
  EXPECT_EQ(calls[4].Int[0], 1);
  EXPECT_EQ(calls[5].Method, "IEditController.getParamNormalized");
}

TEST(ComponentAccessors, RegistryNeedsAProcessor) {
  componentImpl empty{nullptr};
  EXPECT_EQ(empty.parameterRegistry().error().message(), "component has no processor");
  EXPECT_EQ(empty.GetBusCount(0, 0), 0);
  // Without a processor, Initialize must return an error, while the bus count above merely answers
  // zero.
  EXPECT_TRUE(empty.Initialize(nullptr));
  Fixture f;
  ASSERT_TRUE(f.component.parameterRegistry().ok());
  // Only the effect's own two parameters are present, because componentImpl by itself does not add
  // the program parameter.
  EXPECT_EQ((*f.component.parameterRegistry())->Count(), 2);
}

TEST(FactoryPrograms, BuildsTheProgramParameterAfterTheEffectsOwn) {
  FullProcessor p;
  Result<std::unique_ptr<factoryPrograms>> programs =
      newFactoryPrograms(p, p.GetParameters().get());
  ASSERT_TRUE(programs.ok());
  param::Registry& registry = *p.GetParameters();
  // The processor hands out the same registry each time, so the parameter added through the
  // pointer above shows up here as the third.
  ASSERT_EQ(registry.Count(), 3);
  param::Parameter* program = registry.GetByIndex(2);
  EXPECT_EQ(program->ID(), 3u);
  EXPECT_EQ(program->Name(), "Program");
  // Three programs make two steps, one fewer than the number of programs.
  EXPECT_EQ(program->StepCount(), 2);
  // The value is 32768 + 8 + 1, so three flag bits are set.
  EXPECT_EQ(program->Flags(), 32777u);
  EXPECT_EQ(program->Unit(), "");
  // The normalized value 1.0 times two steps gives index 2, the last program.
  EXPECT_EQ(program->FormatValue(1.0), "Init");
  EXPECT_EQ((*programs)->selection.load(), 0);
}

TEST(FactoryPrograms, RefusesUnusableLists) {
  // Each case copies this valid list and spoils a single field, so the refusal can only come from
  // that field.
  const plugin::FactoryProgramList good{0, "Factory Programs", 3, {"A", "B", "C"}, 0};
  struct Case {
    void (*spoil)(plugin::FactoryProgramList&);
    // The messages tell the refusals apart: a bad program name is reported with its index, and a
    // parameter ID already in use with the ID.
    const char* message;
  } cases[] = {
      {[](plugin::FactoryProgramList& l) { l.DefaultIndex = 3; },
       "invalid factory program list: invalid argument"},
      {[](plugin::FactoryProgramList& l) { l.ID = -1; },
       "invalid factory program list: invalid argument"},
      {[](plugin::FactoryProgramList& l) { l.Name.clear(); },
       "invalid factory program list: invalid argument"},
      {[](plugin::FactoryProgramList& l) { l.Names[1].clear(); },
       "empty name for factory program 1: invalid argument"},
      {[](plugin::FactoryProgramList& l) { l.ParameterID = 1; },
       "register factory program parameter: parameter ID already registered: 1"},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh processor, since a registration changes its registry and could
    // affect the next case.
    FullProcessor p;
    p.programs = good;
    c.spoil(p.programs);
    Result<std::unique_ptr<factoryPrograms>> programs =
        newFactoryPrograms(p, p.GetParameters().get());
    ASSERT_FALSE(programs.ok());
    EXPECT_EQ(programs.error().message(), c.message);
  }
  FullProcessor p;
  // With a valid processor but no registry there is nowhere to add the program parameter, so this
  // is refused as well.
  EXPECT_FALSE(newFactoryPrograms(p, nullptr).ok());
}

}  // namespace
}  // namespace kestle::core
