// The built Larkspan.vst3 as a host sees it: entry points, factory, both classes, instances with
// their five interfaces, buses, lifecycle and release.
#include <gtest/gtest.h>

#include <cstring>

#include "hosting/host_object.h"
#include "hosting/module.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/common/larkspan_class_ids.h"

namespace {

using kestle::hosting::Module;
using kestle::hosting::queryInterface;
using kestle::hosting::Ref;
using kestle::hosting::refCount;
using namespace Steinberg;
using namespace Steinberg::Vst;

using kestle::testing::cidArgument;
const kestle::testing::ClassIDBytes& kQuillon = kestle::testing::kQuillonClassID;
const kestle::testing::ClassIDBytes& kHeadless = kestle::testing::kQuillonHeadlessClassID;

// Makes an owning string, so EXPECT_EQ compares the characters and not two pointers; s must be
// non-null and end in a zero.
std::u16string text(const char16_t* s) {
  return s;
}

// GoogleTest builds a new fixture for each test, so each one loads the bundle through its own
// Module and shares no instance with another test.
class Larkspan : public ::testing::Test {
 protected:
  void SetUp() override {
    kestle::Result<std::unique_ptr<Module>> loaded = Module::load(KESTLE_LARKSPAN_BUNDLE);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with a null
    // factory.
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    module = std::move(*loaded);
    factory = module->factory();
  }

  // Asks for IComponent::iid, which is what makes the cast from void* valid. The Ref adopts the
  // reference createInstance handed out instead of adding one, so a new instance starts at a count
  // of 1. EXPECT is used because ASSERT cannot return from a non-void function; callers that may
  // see a failure test the Ref.
  Ref<IComponent> create(const std::array<uint8_t, 16>& cid) {
    void* obj = nullptr;
    EXPECT_EQ(factory->createInstance(cidArgument(cid), IComponent::iid, &obj), kResultOk);
    return Ref<IComponent>::adopt(static_cast<IComponent*>(obj));
  }

  // Outlives the Refs in a test body: those locals are destroyed before the fixture, so instances
  // are released while the module still exists.
  std::unique_ptr<Module> module;
  IPluginFactory* factory = nullptr;
};

TEST_F(Larkspan, ExportsTheEntryPointsOfBothPlatforms) {
  // ASSERT, because some of these addresses are called below.
  for (const char* name : {"bundleEntry", "bundleExit", "ModuleEntry", "ModuleExit"}) {
    ASSERT_NE(module->symbol(name), nullptr) << name;
  }
  auto entry = reinterpret_cast<bool (*)(void*)>(module->symbol("bundleEntry"));
  auto exit = reinterpret_cast<bool (*)()>(module->symbol("bundleExit"));
  // Entry and exit are called as a pair, and the factory must still be obtainable afterwards.
  EXPECT_TRUE(entry(nullptr));
  EXPECT_TRUE(exit());
  auto get = reinterpret_cast<IPluginFactory* (*)()>(module->symbol("GetPluginFactory"));
  // Each call hands the caller a reference to the same factory object, so this one is given back
  // and the fixture's pointer stays usable.
  IPluginFactory* again = get();
  EXPECT_EQ(again, factory);
  again->release();
  EXPECT_EQ(module->symbol("BridgeAudioProcess"), nullptr);
}

TEST_F(Larkspan, FactoryReportsTheVendorAndTwoClasses) {
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Pelmark Example");
  EXPECT_STREQ(info.url, "https://pelmark.example");
  EXPECT_STREQ(info.email, "");
  EXPECT_EQ(info.flags, 16);

  ASSERT_EQ(factory->countClasses(), 2);
  // The index belongs to the expectation: Quillon must be listed first and the headless class
  // second.
  struct Case {
    int32 index;
    const char* name;
    const std::array<uint8_t, 16>& cid;
  } cases[] = {{0, "Quillon", kQuillon}, {1, "Quillon (Headless)", kHeadless}};
  for (const Case& c : cases) {
    PClassInfo ci{};
    ASSERT_EQ(factory->getClassInfo(c.index, &ci), kResultOk);
    EXPECT_STREQ(ci.name, c.name);
    EXPECT_STREQ(ci.category, "Audio Module Class");
    EXPECT_EQ(ci.cardinality, PClassInfo::kManyInstances);
    // A class ID is 16 raw bytes that may include zeros, so it is compared by length and not as a
    // string.
    EXPECT_EQ(std::memcmp(ci.cid, c.cid.data(), 16), 0) << c.name;
  }
  PClassInfo none{};
  // With two classes the valid indexes are 0 and 1; 2 is the first past the end and -1 lies below
  // the range.
  EXPECT_EQ(factory->getClassInfo(2, &none), kResultFalse);
  EXPECT_EQ(factory->getClassInfo(-1, &none), kResultFalse);
}

TEST_F(Larkspan, CreateInstanceRefusals) {
  // Starts as a non-null marker that is never dereferenced, so the null check after the first
  // refusal proves that the factory cleared the pointer.
  void* obj = reinterpret_cast<void*>(1);
  const std::array<uint8_t, 16> unknown = kestle::testing::classIDOf("example.pelmark.other");
  EXPECT_EQ(factory->createInstance(cidArgument(unknown), IComponent::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  // A known class asked for an interface it lacks gets the same code as an unknown class; null
  // arguments get kInvalidArgument instead.
  EXPECT_EQ(factory->createInstance(cidArgument(kQuillon), IPluginFactory::iid, &obj),
            kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(factory->createInstance(nullptr, IComponent::iid, &obj), kInvalidArgument);
  EXPECT_EQ(factory->createInstance(cidArgument(kQuillon), IComponent::iid, nullptr),
            kInvalidArgument);
}

TEST_F(Larkspan, BothClassesOfferFourInterfacesWithOneCount) {
  for (const auto* cid : {&kQuillon, &kHeadless}) {
    Ref<IComponent> component = create(*cid);
    ASSERT_TRUE(component);
    EXPECT_EQ(refCount(component.get()), 1);
    // Each query starts from the interface obtained before it, which shows that any of them leads
    // on to the next.
    Ref<IAudioProcessor> processor = queryInterface<IAudioProcessor>(component.get());
    Ref<IEditController> controller = queryInterface<IEditController>(processor.get());
    Ref<IUnitInfo> units = queryInterface<IUnitInfo>(controller.get());
    ASSERT_TRUE(processor && controller && units);
    EXPECT_FALSE(queryInterface<IMidiMapping>(component.get()));
    // One shared count: 1 from creation plus one each for processor, controller and units makes 4.
    // The refused IMidiMapping query adds nothing.
    EXPECT_EQ(refCount(component.get()), 4);
    // Identity rule of COM-style objects: FUnknown asked through any interface gives the same
    // pointer. The temporary Ref drops its reference at the end of the statement.
    EXPECT_EQ(queryInterface<FUnknown>(units.get()).get(), static_cast<FUnknown*>(component.get()));
    units.reset();
    processor.reset();
    // Two of the four references are gone; component and controller hold the rest.
    EXPECT_EQ(refCount(component.get()), 2);
  }
}

TEST_F(Larkspan, BusesLifecycleAndParameters) {
  Ref<IComponent> component = create(kQuillon);
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);  // before initialize, too
  ASSERT_EQ(component->initialize(nullptr), kResultOk);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  // Media type 2 is past kAudio (0) and kEvent (1); an unknown type counts as having no buses.
  EXPECT_EQ(component->getBusCount(2, 0), 0);
  struct Case {
    BusDirection dir;
    const char16_t* name;
  } cases[] = {{kInput, u"Stereo In"}, {kOutput, u"Stereo Out"}};
  for (const Case& c : cases) {
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, c.dir, 0, info), kResultOk);
    EXPECT_EQ(text(reinterpret_cast<char16_t*>(info.name)), c.name);
    EXPECT_EQ(info.channelCount, 2);
    // Compared for equality, so a further flag bit would fail too.
    EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    EXPECT_EQ(info.busType, kMain);
  }
  BusInfo missing{};
  // Each direction has one audio bus, index 0, so index 1 is refused here and in activateBus.
  EXPECT_EQ(component->getBusInfo(kAudio, kOutput, 1, missing), kResultFalse);
  EXPECT_EQ(component->activateBus(kAudio, kOutput, 0, true), kResultOk);
  EXPECT_EQ(component->activateBus(kAudio, kOutput, 1, true), kResultFalse);
  EXPECT_EQ(component->setIoMode(kAdvanced), kResultOk);
  EXPECT_EQ(component->setActive(true), kResultOk);
  EXPECT_EQ(component->setActive(false), kResultOk);
  // Deactivating an instance that is already inactive succeeds, as does the second terminate
  // below.
  EXPECT_EQ(component->setActive(false), kResultOk);

  Ref<IEditController> controller = queryInterface<IEditController>(component.get());
  EXPECT_EQ(controller->getParameterCount(), 4);
  Ref<IUnitInfo> units = queryInterface<IUnitInfo>(component.get());
  UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(text(reinterpret_cast<char16_t*>(unit.name)), u"Factory Programs");
  // Ties the unit to program list 0; a unit without programs would carry kNoProgramListId, which
  // is -1.
  EXPECT_EQ(unit.programListId, 0);

  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
}

}  // namespace
