// The bridge entries: the answers for a missing instance and after a caught failure, argument
// checks, the program-list entries, final release, and instances made and released across
// threads.
#include "core/bridge/bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core/component/handle_registry.h"
#include "core/registration/classes.h"
#include "fake_processor.h"
#include "hosting/component_handler.h"
#include "hosting/host_object.h"
#include "hosting/memory_stream.h"

namespace kestle::core {
namespace {

using testing::FakePlugin;
using testing::FullProcessor;
using testing::LatencyProcessor;
using testing::PlainProcessor;

// Every operation fails unexpectedly.
class ThrowingComponent final : public Component {
 public:
  // Because this is marked noreturn, the overrides below can call it and end without a return
  // statement, whatever type they answer.
  [[noreturn]] static void fail() { throw std::runtime_error("boom"); }
  Error ActivateBus(int32_t, int32_t, int32_t, bool) override { fail(); }
  Error CanProcessSampleSize(int32_t) override { fail(); }
  Result<uint64_t> GetBusArrangement(int32_t, int32_t) override { fail(); }
  int32_t GetBusCount(int32_t, int32_t) override { fail(); }
  Result<bus::Info> GetBusInfo(int32_t, int32_t, int32_t) override { fail(); }
  plugin::ClassID GetControllerClassID() override { fail(); }
  uint32_t GetLatencySamples() override { fail(); }
  double GetParamNormalized(uint32_t) override { fail(); }
  Result<std::string> GetParamStringByValue(uint32_t, double) override { fail(); }
  Result<double> GetParamValueByString(uint32_t, std::string_view) override { fail(); }
  int32_t GetParameterCount() override { fail(); }
  Result<Steinberg::Vst::ParameterInfo> GetParameterInfo(int32_t) override { fail(); }
  Result<std::vector<uint8_t>> GetState() override { fail(); }
  uint32_t GetTailSamples() override { fail(); }
  Error Initialize(void*) override { fail(); }
  double NormalizedParamToPlain(uint32_t, double) override { fail(); }
  double PlainParamToNormalized(uint32_t, double) override { fail(); }
  Error Process(Steinberg::Vst::ProcessData*) override { fail(); }
  Error SetActive(bool) override { fail(); }
  Error SetBusArrangements(std::span<const Arrangement>, std::span<const Arrangement>) override {
    fail();
  }
  Error SetIOMode(int32_t) override { fail(); }
  Error SetParamNormalized(uint32_t, double) override { fail(); }
  Error SetProcessing(bool) override { fail(); }
  Error SetState(std::span<const uint8_t>) override { fail(); }
  Error SetupProcessing(const Steinberg::Vst::ProcessSetup*) override { fail(); }
  Error Terminate() override { fail(); }
};

// One entry called with a handle, and what it answers as a double.
struct EntryCase {
  // The name must match the entry exactly, since the caught-failure test builds the expected log
  // line from it.
  const char* name;
  // The lambdas in the table capture nothing, so they convert to this plain function pointer.
  // Result codes, counts and real values are all turned into double so that one table can hold
  // them.
  double (*call)(Handle);
  // This is kept apart from the caught answer because the two differ for the plain and normalized
  // conversions: without an instance they hand the input back (0.25 or 40.0), while after a caught
  // failure they answer 0.
  double noInstance;
  double caught;
};

// The reference is returned by value, and as a temporary in a table lambda it lives to the end of
// the full expression. The stream therefore outlasts the bridge call that gets its raw pointer.
hosting::Ref<hosting::MemoryStream> stateStream() {
  return hosting::Ref<hosting::MemoryStream>::adopt(new hosting::MemoryStream({1, 2, 3}));
}

// One entry per line reads as the table it is.
// clang-format off
const EntryCase kEntries[] = {
    {"BridgeComponentInitialize", [](Handle h) { return double(BridgeComponentInitialize(h, nullptr)); }, 1, 1},
    {"BridgeComponentTerminate", [](Handle h) { return double(BridgeComponentTerminate(h)); }, 1, 1},
    {"BridgeComponentSetIoMode", [](Handle h) { return double(BridgeComponentSetIoMode(h, 0)); }, 1, 1},
    {"BridgeComponentGetBusCount", [](Handle h) { return double(BridgeComponentGetBusCount(h, 0, 0)); }, 0, 0},
    {"BridgeComponentGetBusInfo", [](Handle h) { Steinberg::Vst::BusInfo i{}; return double(BridgeComponentGetBusInfo(h, 0, 0, 0, &i)); }, 1, 1},
    {"BridgeComponentActivateBus", [](Handle h) { return double(BridgeComponentActivateBus(h, 0, 0, 0, 1)); }, 1, 1},
    {"BridgeComponentSetActive", [](Handle h) { return double(BridgeComponentSetActive(h, 1)); }, 1, 1},
    {"BridgeComponentSetState", [](Handle h) { return double(BridgeComponentSetState(h, stateStream().get())); }, 1, 1},
    {"BridgeComponentGetState", [](Handle h) { return double(BridgeComponentGetState(h, stateStream().get())); }, 1, 1},
    {"BridgeAudioSetBusArrangements", [](Handle h) { Arrangement a = 3; return double(BridgeAudioSetBusArrangements(h, &a, 1, &a, 1)); }, 1, 1},
    {"BridgeAudioGetBusArrangement", [](Handle h) { Arrangement a = 0; return double(BridgeAudioGetBusArrangement(h, 0, 0, &a)); }, 1, 1},
    {"BridgeAudioCanProcessSampleSize", [](Handle h) { return double(BridgeAudioCanProcessSampleSize(h, 0)); }, 1, 1},
    {"BridgeAudioGetLatencySamples", [](Handle h) { return double(BridgeAudioGetLatencySamples(h)); }, 0, 0},
    {"BridgeAudioSetupProcessing", [](Handle h) { Steinberg::Vst::ProcessSetup s{}; return double(BridgeAudioSetupProcessing(h, &s)); }, 1, 1},
    {"BridgeAudioSetProcessing", [](Handle h) { return double(BridgeAudioSetProcessing(h, 1)); }, 1, 1},
    {"BridgeAudioProcess", [](Handle h) { Steinberg::Vst::ProcessData d{}; return double(BridgeAudioProcess(h, &d)); }, 1, 1},
    {"BridgeAudioGetTailSamples", [](Handle h) { return double(BridgeAudioGetTailSamples(h)); }, 0, 0},
    {"BridgeEditControllerSetComponentState", [](Handle h) { return double(BridgeEditControllerSetComponentState(h, stateStream().get())); }, 1, 1},
    {"BridgeEditControllerSetState", [](Handle h) { return double(BridgeEditControllerSetState(h, stateStream().get())); }, 1, 1},
    {"BridgeEditControllerGetState", [](Handle h) { return double(BridgeEditControllerGetState(h, stateStream().get())); }, 1, 1},
    {"BridgeEditControllerGetParameterCount", [](Handle h) { return double(BridgeEditControllerGetParameterCount(h)); }, 0, 0},
    {"BridgeEditControllerGetParameterInfo", [](Handle h) { Steinberg::Vst::ParameterInfo i{}; return double(BridgeEditControllerGetParameterInfo(h, 0, &i)); }, 1, 1},
    {"BridgeEditControllerGetParamStringByValue", [](Handle h) { char16_t s[128] = {}; return double(BridgeEditControllerGetParamStringByValue(h, 0, s, 0.5)); }, 1, 1},
    {"BridgeEditControllerGetParamValueByString", [](Handle h) { double v = 0; return double(BridgeEditControllerGetParamValueByString(h, 0, u"1", &v)); }, 1, 1},
    {"BridgeEditControllerNormalizedParamToPlain", [](Handle h) { return BridgeEditControllerNormalizedParamToPlain(h, 0, 0.25); }, 0.25, 0},
    {"BridgeEditControllerPlainParamToNormalized", [](Handle h) { return BridgeEditControllerPlainParamToNormalized(h, 0, 40.0); }, 40.0, 0},
    {"BridgeEditControllerGetParamNormalized", [](Handle h) { return BridgeEditControllerGetParamNormalized(h, 0); }, 0, 0},
    {"BridgeEditControllerSetParamNormalized", [](Handle h) { return double(BridgeEditControllerSetParamNormalized(h, 0, 0.5)); }, 1, 1},
};
// clang-format on

// Handles that name no instance: none, negative, never handed out.
const Handle kNoInstance[] = {0, static_cast<Handle>(-1), static_cast<Handle>(1) << 40};

TEST(BridgeEntries, AMissingInstanceGetsTheNeutralAnswer) {
  // The three handles cover zero, the largest value the type can hold, and 1 << 40, which is far
  // above the number of instances this binary makes.
  for (Handle h : kNoInstance) {
    for (const EntryCase& c : kEntries) EXPECT_EQ(c.call(h), c.noInstance) << c.name << " " << h;
    // From here on come entries that the table does not hold, because the table also drives the
    // test with the throwing component. Their answers for a missing instance are checked one by
    // one.
    EXPECT_EQ(BridgeEditControllerSetComponentHandler(h, nullptr), 1);
    EXPECT_EQ(BridgeHasMIDIControllerMapping(h), 0);
    uint32_t id = 0;
    EXPECT_EQ(BridgeGetMIDIControllerAssignment(h, 0, 0, 0, &id), 1);
    EXPECT_EQ(BridgeFactoryProgramListCount(h), 0);
    Steinberg::Vst::ProgramListInfo info{};
    EXPECT_EQ(BridgeFactoryProgramListInfo(h, &info), 1);
    char16_t name[128] = {};
    EXPECT_EQ(BridgeFactoryProgramName(h, 0, 0, name), 1);
    // The first byte starts as 7 so that a write by the entry would show. Without an instance the
    // buffer must stay as the caller left it.
    uint8_t cid[16] = {7};
    BridgeComponentGetControllerClassId(h, cid);
    EXPECT_EQ(cid[0], 7);
    // There is no answer to compare here; releasing a handle that names nothing must simply
    // return.
    BridgeReleaseComponent(h);
  }
}

TEST(BridgeEntries, ACaughtFailureIsLoggedOnceAndAnsweredNeutrally) {
  // The wrapper is built and registered directly rather than through BridgeCreateInstance, so that
  // a component of the test's own choosing stands behind the handle.
  auto wrapper = std::make_shared<componentWrapper>(std::make_shared<ThrowingComponent>());
  const Handle h = registerComponent(wrapper);
  for (const EntryCase& c : kEntries) {
    ::testing::internal::CaptureStderr();
    // Output is captured around this single call, so each log belongs to one entry and a report
    // cannot be credited to its neighbour.
    const double answer = c.call(h);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.caught) << c.name;
    const std::string first = std::string("kestle: panic in ") + c.name + ": boom\n";
    // The report has to be the very first text in the log; whatever follows it, such as the
    // call-stack trace, is left open.
    EXPECT_EQ(log.rfind(first, 0), 0u) << c.name << ": " << log;
    // Searching from position 1 steps over the report at position 0, so any further hit would be a
    // second report of the same failure.
    EXPECT_EQ(log.find("kestle: panic in", 1), std::string::npos) << c.name;
  }
  ::testing::internal::CaptureStderr();
  // Release reaches the component too, and the component throws. The failure must be caught and
  // logged inside the entry instead of escaping to the caller.
  BridgeReleaseComponent(h);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("panic in BridgeReleaseComponent"),
            std::string::npos);
  // The handle is gone although the release ran into a failure, so removal from the registry does
  // not depend on the component shutting down well.
  EXPECT_EQ(lookupComponent(h), nullptr);
}

TEST(BridgeEntries, ArrangementArgumentsAreCheckedBeforeTheLookup) {
  Arrangement a = 3;
  // The refused arguments are a negative count with a valid array, then a null array with a count
  // of 1, first for one list and then for the other.
  EXPECT_EQ(BridgeAudioSetBusArrangements(0, &a, -1, &a, 1), 1);
  EXPECT_EQ(BridgeAudioSetBusArrangements(0, nullptr, 1, &a, 1), 1);
  EXPECT_EQ(BridgeAudioSetBusArrangements(0, &a, 1, nullptr, 1), 1);
}

class BridgeInstance : public ::testing::Test {
 protected:
  // The order of registration fixes the class indexes that create() takes: 0 is the full processor
  // and 1 is the plain one. The shared pointers stay in the fixture so that a test can change a
  // plugin after it was registered, for example its program list or the errors in its journal.
  void SetUp() override {
    plugin = std::make_shared<FakePlugin<FullProcessor>>("test.bridge.full");
    plain = std::make_shared<FakePlugin<PlainProcessor>>("test.bridge.plain");
    // RegisterClasses returns an error object that tests true on failure, so false here means
    // success. The assertion stops the test before it can index a missing class.
    ASSERT_FALSE(RegisterClasses({plugin, plain}));
  }

  // A new instance of a class and its handle.
  std::pair<Steinberg::FUnknown*, Handle> create(int classIndex) {
    // Creation returns only the object, not its handle. The handle is recovered by walking the
    // registry up from 1 until a wrapper is found whose handle member, which holds the object's
    // pointer, equals the new object.
    Steinberg::FUnknown* object = BridgeCreateInstance((*factoryClasses())[classIndex].cid.data());
    // A null object skips the search altogether. The bound of 1 << 20 (1048576) keeps a failed
    // search finite, and it leaves ample room for the few thousand instances this binary creates.
    for (Handle h = 1; object && h < 1u << 20; ++h) {
      // The shared pointer keeps the wrapper alive while its member is read.
      std::shared_ptr<componentWrapper> w = lookupComponent(h);
      if (w && w->handle == object) return {object, h};
    }
    // Handle 0 names no instance, so callers can tell from it that creation or the search failed.
    return {object, 0};
  }

  std::shared_ptr<FakePlugin<FullProcessor>> plugin;
  std::shared_ptr<FakePlugin<PlainProcessor>> plain;
};

TEST_F(BridgeInstance, CreationRefusals) {
  EXPECT_EQ(BridgeCreateInstance(nullptr), nullptr);
  const uint8_t unknown[16] = {1, 2, 3};
  EXPECT_EQ(BridgeCreateInstance(unknown), nullptr);
  // The flag is changed on a plugin that is already registered, so the class ID is known and the
  // refusal comes from the creation itself.
  plugin->fails = true;
  EXPECT_EQ(create(0).first, nullptr);
  plugin->fails = false;
  // With the failure flag cleared again, only the unusable program list can stop the creation.
  // Such a list refuses the whole instance, and the reason goes to the log.
  plugin->programs = plugin::FactoryProgramList{0, "", 3, {"Init"}, 0};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(create(0).first, nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kestle: invalid factory program list: invalid argument\n");
  // The alive count is back at zero, so none of the refusals leaves a processor behind.
  EXPECT_EQ(plugin->journal->alive, 0);
}

TEST_F(BridgeInstance, ProgramListEntriesAnswerFromTheList) {
  auto [object, h] = create(0);
  // A zero handle would turn every later check into a missing-instance check, so the test stops
  // here if creation failed.
  ASSERT_NE(h, 0u);
  EXPECT_EQ(BridgeFactoryProgramListCount(h), 1);
  Steinberg::Vst::ProgramListInfo info{};
  ASSERT_EQ(BridgeFactoryProgramListInfo(h, &info), 0);
  EXPECT_EQ(info.id, 0);
  EXPECT_EQ(info.programCount, 3);
  // The string is read up to its terminator, so this also relies on the entry ending the name
  // within the array.
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(info.name)), u"Factory Programs");
  EXPECT_EQ(BridgeFactoryProgramListInfo(h, nullptr), 1);
  struct Case {
    // List 0 has three programs, so indexes 0 and 2 are the two ends of the valid range, while 3
    // and -1 lie just outside it. The last case asks for a list that does not exist.
    int32_t list, index, answer;
  } cases[] = {{0, 0, 0}, {0, 2, 0}, {0, 3, 1}, {0, -1, 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    // The buffer is made anew and zeroed for each case, so a name left by an earlier case cannot
    // satisfy the check.
    char16_t name[128] = {};
    EXPECT_EQ(BridgeFactoryProgramName(h, c.list, c.index, name), c.answer) << c.list << c.index;
    if (c.answer == 0) {
      EXPECT_EQ(std::u16string(name), u"Init");
    }
  }
  // Two parameters are the effect's own; the third is the program parameter added when the
  // instance was created.
  EXPECT_EQ(BridgeEditControllerGetParameterCount(h), 3);
  // This drops the test's only reference, so the instance ends here and the handle must not be
  // used afterwards.
  object->release();

  auto [plainObject, plainHandle] = create(1);
  // An effect without programs answers a count of zero, the same as a missing instance.
  EXPECT_EQ(BridgeFactoryProgramListCount(plainHandle), 0);
  EXPECT_EQ(BridgeHasMIDIControllerMapping(plainHandle), 0);
  plainObject->release();
}

TEST_F(BridgeInstance, FinalReleaseTerminatesThenDropsTheHandler) {
  auto [object, h] = create(0);
  // Adopting takes over the reference the new object starts with, so the recorder's count is 1
  // before the instance sees it.
  auto handler = hosting::Ref<hosting::ComponentHandlerRecorder>::adopt(
      new hosting::ComponentHandlerRecorder());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, handler.get()), 0);
  // One reference is the test's and the other is held by the instance.
  EXPECT_EQ(hosting::refCount(handler->unknown()), 2);
  // The queued error makes Terminate fail during the release below. A host cannot act on an error
  // at that point, so it must be logged and the teardown must go on.
  plugin->journal->terminateErrors = {Error::New("busy")};
  ::testing::internal::CaptureStderr();
  object->release();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "kestle: terminate component on final release: busy\n");
  // Only the test's reference is left: the instance let go of the handler even though Terminate
  // had failed.
  EXPECT_EQ(hosting::refCount(handler->unknown()), 1);
  EXPECT_EQ(plugin->journal->alive, 0);
  // A handle whose instance has been released must behave exactly like one that was never handed
  // out, for every entry in the table.
  for (const EntryCase& c : kEntries) EXPECT_EQ(c.call(h), c.noInstance) << c.name;
}

TEST_F(BridgeInstance, AFailedInitializeKeepsTheEarlierBuses) {
  auto [object, h] = create(0);
  ASSERT_EQ(BridgeComponentInitialize(h, nullptr), 0);
  // The first Initialize has set up the buses; this makes the processor refuse the second one.
  plugin->journal->initializeError = Error::New("sample rate out of range");
  EXPECT_EQ(BridgeComponentInitialize(h, nullptr), 1);
  // Activation needs a bus list and finds none before the first successful Initialize. Success
  // here, for output bus 0, therefore shows that the failed call did not clear the list.
  EXPECT_EQ(BridgeComponentActivateBus(h, 0, 1, 0, 0), 0);
  object->release();
}

TEST_F(BridgeInstance, HandlerChangesAreTracedAndCounted) {
  auto [object, h] = create(0);
  auto a = hosting::Ref<hosting::ComponentHandlerRecorder>::adopt(
      new hosting::ComponentHandlerRecorder());
  auto b = hosting::Ref<hosting::ComponentHandlerRecorder>::adopt(
      new hosting::ComponentHandlerRecorder());
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, a.get()), 0);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, b.get()), 0);
  // Setting b released the instance's reference to a, so a falls from 2 back to 1 while b rises to
  // 2.
  EXPECT_EQ(hosting::refCount(a->unknown()), 1);
  EXPECT_EQ(hosting::refCount(b->unknown()), 2);
  // A null handler is a valid argument: it clears the current one and drops its reference.
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, nullptr), 0);
  EXPECT_EQ(hosting::refCount(b->unknown()), 1);
  std::vector<plugin::HostCall>& calls = plugin->journal->hostCalls;
  // Creating the instance adds nothing to the trace, so the three entries are exactly the three
  // handler calls above.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Method, "IEditController.setComponentHandler");
  // The first integer tells whether a handler was given: 1 for b here, and 0 for the null that
  // followed.
  EXPECT_EQ(calls[1].Int[0], 1);
  EXPECT_EQ(calls[2].Int[0], 0);
  object->release();
}

TEST(BridgeLatency, TheNotifierGivenAtCreationRestartsTheHost) {
  // The processor is made inside creation; the class hands the test a way to its notifier.
  struct Probe final : plugin::Plugin {
    // The function sits behind a shared pointer so that the test and the processor use the same
    // one. CreateProcessor is const and passes on the pointer, and the processor's side stores its
    // notifier in the shared function.
    std::shared_ptr<std::function<void()>> notifier;
    plugin::Info GetInfo() const override { return {"test.bridge.probe", "Probe", "", "", ""}; }
    std::unique_ptr<plugin::Processor> CreateProcessor() const override {
      auto p = std::make_unique<LatencyProcessor>();
      p->notifier = notifier;
      return p;
    }
  };
  auto probe = std::make_shared<Probe>();
  probe->notifier = std::make_shared<std::function<void()>>();
  ASSERT_FALSE(RegisterClasses({probe}));
  Steinberg::FUnknown* object = BridgeCreateInstance((*factoryClasses())[0].cid.data());
  ASSERT_NE(object, nullptr);
  // The function was empty before creation, and calling an empty std::function throws, so it has
  // to be known to be filled before it is used.
  ASSERT_TRUE(*probe->notifier);
  auto handler = hosting::Ref<hosting::ComponentHandlerRecorder>::adopt(
      new hosting::ComponentHandlerRecorder());
  (*probe->notifier)();  // no handler yet: nothing happens
  Handle h = 0;
  // This is the same registry search as in the fixture's create(); the loop ends as soon as h is
  // no longer zero.
  for (Handle i = 1; i < 1u << 20 && !h; ++i) {
    if (std::shared_ptr<componentWrapper> w = lookupComponent(i); w && w->handle == object) h = i;
  }
  ASSERT_EQ(BridgeComponentInitialize(h, nullptr), 0);
  ASSERT_EQ(BridgeEditControllerSetComponentHandler(h, handler.get()), 0);
  (*probe->notifier)();
  // The processor may notice the change inside any host call: the host hears of it at the next
  // main-thread moment, here the end of a query.
  EXPECT_TRUE(handler->calls(hosting::HandlerCall::Kind::RestartComponent).empty());
  // The count itself is of no interest. The query is made only because its end is a moment at
  // which the pending restart may be delivered.
  BridgeEditControllerGetParameterCount(h);
  std::vector<hosting::HandlerCall> restarts =
      handler->calls(hosting::HandlerCall::Kind::RestartComponent);
  // The notifier ran twice, but the first call came before there was a handler. The host must hear
  // of one restart, not two.
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(restarts[0].flags, 8);
  object->release();
}

TEST_F(BridgeInstance, HandlesIncreaseAndAreNeverReused) {
  auto [first, a] = create(1);
  first->release();
  auto [second, b] = create(1);
  // The released handle is skipped and the next number is given out, so a caller that still holds
  // the old value cannot reach the new instance. For example, after handle 5 is released the next
  // instance gets 6, not 5.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(lookupComponent(a), nullptr);
  // Unregistering a handle a second time finds nothing and answers null.
  EXPECT_EQ(unregisterComponent(a), nullptr);
  second->release();
}

TEST_F(BridgeInstance, ThousandsOfInstancesAcrossThreads) {
  // Eight threads with 400 instances each make 3200 creations and releases, split evenly between
  // the two classes by t % 2.
  constexpr int kThreads = 8, kPerThread = 400;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop goes on changing t while the
    // threads run.
    threads.emplace_back([t] {
      const uint8_t* cid = (*factoryClasses())[t % 2].cid.data();
      for (int i = 0; i < kPerThread; ++i) {
        Steinberg::FUnknown* object = BridgeCreateInstance(cid);
        // A fatal assertion inside the lambda returns from the lambda only: it ends this thread's
        // work, and the other threads carry on.
        ASSERT_NE(object, nullptr);
        // Calls on instances that other threads are creating and releasing meanwhile.
        for (Handle h = 1; h < 64; ++h) BridgeComponentGetBusCount(h, 0, 1);
        object->release();
      }
    });
  }
  // The counts below may be read only after all threads have been joined, when no instance can
  // still be in the middle of its release.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(plugin->journal->alive, 0);
  EXPECT_EQ(plain->journal->alive, 0);
}

}  // namespace
}  // namespace kestle::core
