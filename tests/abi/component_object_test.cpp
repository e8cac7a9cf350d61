// The component object: which pointer each query answers, one count across five interfaces, the
// fixed answers of the interface layer, and the unit table.
#include "abi/component/component_object.h"

#include <gtest/gtest.h>

#include "core/bridge/bridge.h"
#include "core/registration/classes.h"
#include "hosting/host_object.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "tests/core/fake_processor.h"

namespace kestle::abi {
namespace {

using core::testing::FakePlugin;
using core::testing::FullProcessor;
using core::testing::MapperProcessor;
using core::testing::PlainProcessor;
using hosting::refCount;
using Steinberg::kInvalidArgument;
using Steinberg::kNoInterface;
using Steinberg::kNotImplemented;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;

// Creates component objects through the bridge and checks them from the host's side, through their
// interface pointers. SetUp registers two classes, so create(0) gives the full processor and
// create(1) the plain one; create hands the test one reference, and each successful query adds
// another that the test must release. The plugins' journals show what reached the processor behind
// the object, which lets a test tell an answer given by the interface layer from one that involved
// the instance.
class ComponentObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(core::RegisterClasses({full, plain})); }

  // A new instance of class index, held by the test as its IComponent.
  IComponent* create(int index) {
    // The class id comes from the registered list by position, so the index follows the order
    // given to RegisterClasses.
    Steinberg::FUnknown* object =
        core::BridgeCreateInstance((*core::factoryClasses())[index].cid.data());
    return static_cast<IComponent*>(object);
  }

  template <class I>
  I* query(Steinberg::FUnknown* from) {
    // Starts non-null, so a failed query passes the check below only if it cleared the pointer
    // itself.
    void* obj = reinterpret_cast<void*>(1);
    if (from->queryInterface(I::iid, &obj) != kResultOk) {
      EXPECT_EQ(obj, nullptr);
      return nullptr;
    }
    return static_cast<I*>(obj);
  }

  std::shared_ptr<FakePlugin<FullProcessor>> full =
      std::make_shared<FakePlugin<FullProcessor>>("test.object.full");
  std::shared_ptr<FakePlugin<PlainProcessor>> plain =
      std::make_shared<FakePlugin<PlainProcessor>>("test.object.plain");
};

// One reference from create and three from the queries make 4. The four successful queries that
// follow make 8, and the refused ones add nothing.
TEST_F(ComponentObjectTest, EveryInterfaceSharesOneIdentityAndOneCount) {
  IComponent* component = create(0);
  auto* processor = query<IAudioProcessor>(component);
  auto* controller = query<IEditController>(processor);
  auto* units = query<IUnitInfo>(controller);
  ASSERT_TRUE(processor && controller && units);
  EXPECT_EQ(refCount(component), 4);
  // Asking for FUnknown through the units pointer must give the same address as the component: COM
  // hosts compare that pointer to decide whether two interfaces belong to one object.
  EXPECT_EQ(query<Steinberg::FUnknown>(units), static_cast<Steinberg::FUnknown*>(component));
  EXPECT_EQ(query<Steinberg::IPluginBase>(processor),
            static_cast<Steinberg::IPluginBase*>(component));
  EXPECT_EQ(query<IComponent>(controller), component);
  EXPECT_EQ(query<IEditController>(units), controller);
  EXPECT_EQ(refCount(component), 8);
  EXPECT_EQ(query<IMidiMapping>(component), nullptr);
  EXPECT_EQ(query<Steinberg::Vst::IConnectionPoint>(component), nullptr);
  EXPECT_EQ(query<Steinberg::IPluginFactory>(controller), nullptr);
  EXPECT_EQ(refCount(component), 8);

  // Releases through any pointer lower the same count; the object lives until the last one.
  for (int i = 0; i < 3; ++i) units->release();
  for (int i = 0; i < 2; ++i) processor->release();
  for (int i = 0; i < 2; ++i) controller->release();
  // The journal counts living processors, so it shows that the instance survives until the final
  // release and is destroyed by it.
  EXPECT_EQ(full->journal->alive, 1);
  EXPECT_EQ(refCount(component), 1);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(full->journal->alive, 0);
}

// The plain processor has neither a program list nor a mapper, so both queries are refused and the
// count stays at the single reference from create.
TEST_F(ComponentObjectTest, UnitInfoOnlyWithAProgramList) {
  IComponent* component = create(1);
  EXPECT_EQ(query<IUnitInfo>(component), nullptr);
  EXPECT_EQ(query<IMidiMapping>(component), nullptr);
  EXPECT_EQ(refCount(component), 1);
  component->release();
}

TEST_F(ComponentObjectTest, FixedAnswersLeaveTheInstanceAlone) {
  IComponent* component = create(0);
  auto* controller = query<IEditController>(component);
  Steinberg::TUID cid = {};
  EXPECT_EQ(component->getControllerClassId(cid), kNotImplemented);
  Steinberg::Vst::RoutingInfo in{}, out{};
  EXPECT_EQ(component->getRoutingInfo(in, out), kNotImplemented);
  // The controller shares its object with the component, yet its initialize and terminate answer
  // kResultOk without reaching the instance: both journal lists are still empty afterwards.
  EXPECT_EQ(controller->initialize(nullptr), kResultOk);
  EXPECT_EQ(controller->terminate(), kResultOk);
  EXPECT_TRUE(full->journal->calls.empty());
  EXPECT_TRUE(full->journal->hostCalls.empty());
  // No name yields a view here, and a null name must be survived as well.
  for (const char* name : {"editor", "Editor", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(controller->createView(name), nullptr);
  }
  controller->release();
  component->release();
}

TEST_F(ComponentObjectTest, BusesThroughTheComponentTable) {
  IComponent* component = create(0);
  ASSERT_EQ(component->initialize(nullptr), kResultOk);
  // The sample rate is already 48000 after initialize, before the host has set up any processing.
  EXPECT_EQ(full->journal->sampleRate, 48000.0);
  EXPECT_EQ(component->getBusCount(Steinberg::Vst::kAudio, Steinberg::Vst::kInput), 1);
  EXPECT_EQ(component->getBusCount(Steinberg::Vst::kEvent, Steinberg::Vst::kInput), 0);
  Steinberg::Vst::BusInfo info{};
  ASSERT_EQ(component->getBusInfo(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, info),
            kResultOk);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(info.name)), u"Stereo Out");
  EXPECT_EQ(info.flags, 1u);
  // The 99 marks the record, so the refused request for output bus 1 can be seen to leave the
  // caller's data unwritten.
  Steinberg::Vst::BusInfo untouched{};
  untouched.channelCount = 99;
  EXPECT_EQ(component->getBusInfo(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 1, untouched),
            kResultFalse);
  EXPECT_EQ(untouched.channelCount, 99);
  EXPECT_EQ(component->activateBus(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, false),
            kResultOk);
  // There is no event input, as the count of 0 above shows, so activating one is refused, while
  // the existing audio output can be switched.
  EXPECT_EQ(component->activateBus(Steinberg::Vst::kEvent, Steinberg::Vst::kInput, 0, true),
            kResultFalse);
  EXPECT_EQ(component->setIoMode(7), kResultOk);
  EXPECT_EQ(component->setActive(true), kResultOk);
  EXPECT_EQ(component->setActive(false), kResultOk);
  EXPECT_EQ(component->terminate(), kResultOk);
  component->release();
}

// One root unit, id 0 with parent -1, points at program list 0. The other unit and list calls must
// agree with those ids.
TEST_F(ComponentObjectTest, TheRootUnitCarriesTheProgramList) {
  IComponent* component = create(0);
  auto* units = query<IUnitInfo>(component);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->getUnitCount(), 1);
  Steinberg::Vst::UnitInfo unit{};
  ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
  EXPECT_EQ(unit.id, 0);
  EXPECT_EQ(unit.parentUnitId, -1);
  EXPECT_EQ(unit.programListId, 0);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(unit.name)), u"Factory Programs");
  // Index errors get two different answers: a unit or list index out of range is kInvalidArgument,
  // while an unknown program or list id in getProgramName is kResultFalse.
  EXPECT_EQ(units->getUnitInfo(1, unit), kInvalidArgument);
  EXPECT_EQ(units->getProgramListCount(), 1);
  Steinberg::Vst::ProgramListInfo list{};
  EXPECT_EQ(units->getProgramListInfo(1, list), kInvalidArgument);
  ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
  EXPECT_EQ(list.programCount, 3);
  Steinberg::Vst::String128 name = {};
  EXPECT_EQ(units->getProgramName(0, 0, name), kResultOk);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(name)), u"Init");
  // Three programs have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(units->getProgramName(0, 3, name), kResultFalse);
  EXPECT_EQ(units->getProgramName(1, 0, name), kResultFalse);
  // The list and program are valid here, so the null destination alone causes the refusal.
  EXPECT_EQ(units->getProgramName(0, 0, nullptr), kInvalidArgument);
  EXPECT_EQ(units->getProgramInfo(0, 0, "x", name), kResultFalse);
  EXPECT_EQ(units->hasProgramPitchNames(0, 0), kResultFalse);
  EXPECT_EQ(units->getProgramPitchName(0, 0, 60, name), kResultFalse);
  EXPECT_EQ(units->getSelectedUnit(), 0);
  EXPECT_EQ(units->selectUnit(0), kResultOk);
  EXPECT_EQ(units->selectUnit(1), kInvalidArgument);
  Steinberg::Vst::UnitID id = 5;
  EXPECT_EQ(units->getUnitByBus(0, 0, 0, 0, id), kResultFalse);
  EXPECT_EQ(units->setUnitProgramData(0, 0, nullptr), kNotImplemented);
  units->release();
  component->release();
}

TEST_F(ComponentObjectTest, MidiMappingOnlyWithAMapper) {
  auto mapper = std::make_shared<FakePlugin<MapperProcessor>>("test.object.mapper");
  // Registering again replaces the fixture's classes, so create(0) now builds the mapper's
  // component.
  ASSERT_FALSE(core::RegisterClasses({mapper}));
  IComponent* component = create(0);
  auto* mapping = query<IMidiMapping>(component);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(query<IUnitInfo>(component), nullptr);
  // A C host passes the id destination as a pointer, and may pass none.
  using Slot = Steinberg::tresult (*)(void*, int32_t, int16_t, int16_t, Steinberg::Vst::ParamID*);
  // The C++ method takes the id by reference and so cannot be given null. The test reads the
  // object's table instead and calls slot 3, the first after the three FUnknown slots, with a
  // pointer parameter.
  auto slot = reinterpret_cast<Slot>((*reinterpret_cast<void* const* const*>(mapping))[3]);
  EXPECT_EQ(slot(mapping, 0, 0, 7, nullptr), kInvalidArgument);
  // Framework buses have no event input, so no controller can be assigned.
  Steinberg::Vst::ParamID id = 99;
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultFalse);
  // A refused assignment leaves the caller's id at 99.
  EXPECT_EQ(id, 99u);
  // The plugin's mapper was not consulted for either call.
  EXPECT_TRUE(mapper->journal->calls.empty());
  mapping->release();
  component->release();
}

}  // namespace
}  // namespace kestle::abi
