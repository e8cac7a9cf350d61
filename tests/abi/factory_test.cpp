// The shared factory object: its count and lifetime, the factory and class records, and every
// answer of createInstance.
#include "abi/factory/factory_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "core/registration/classes.h"
#include "core/registration/factory_info.h"
#include "hosting/host_object.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "tests/core/fake_processor.h"

namespace kestle::abi {
namespace {

using core::testing::FakePlugin;
using core::testing::FullProcessor;
using core::testing::PlainProcessor;
using hosting::refCount;

// Tests the process-wide factory from its lifetime up to the instances it creates. sharedFactory
// hands out a counted reference to one object while somebody holds it and builds another after the
// last release. The fixture further down registers two classes and holds one factory reference for
// each test, which then reads the records and creates instances by class id.
TEST(SharedFactory, OneObjectWhileHeldAndAFreshOneAfterwards) {
  IPluginFactory* a = sharedFactory();
  IPluginFactory* b = sharedFactory();
  EXPECT_EQ(a, b);
  EXPECT_EQ(refCount(a), 2);
  void* asked = nullptr;
  ASSERT_EQ(a->queryInterface(IPluginFactory::iid, &asked), Steinberg::kResultOk);
  EXPECT_EQ(asked, a);
  EXPECT_EQ(refCount(a), 3);
  // The pointer still holds the factory from the query before, so the null check proves that a
  // refused query clears it.
  EXPECT_EQ(a->queryInterface(Steinberg::IPluginFactory2::iid, &asked), Steinberg::kNoInterface);
  EXPECT_EQ(asked, nullptr);
  // Two references from sharedFactory and one from the query make 3, so the third release is the
  // one that answers 0.
  a->release();
  a->release();
  EXPECT_EQ(a->release(), 0u);
  // The count of 1 shows a fresh start. The address is not compared with the old one, since the
  // allocator may hand the same memory out again.
  IPluginFactory* c = sharedFactory();
  EXPECT_EQ(refCount(c), 1);
  c->release();
}

TEST(SharedFactory, GetAndFinalReleaseRaceWithoutHandingOutADeadObject) {
  std::vector<std::thread> threads;
  // Eight threads each take and drop the factory 2000 times, so the count keeps falling to zero in
  // one thread while another is asking for the object.
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        IPluginFactory* f = sharedFactory();
        ASSERT_NE(f, nullptr);
        // Other threads may hold references too, so the count has a lower bound but no exact
        // value.
        EXPECT_GE(refCount(f), 1);
        f->release();
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

class Factory : public ::testing::Test {
 protected:
  // The order of registration fixes the indexes used throughout: 0 is full, 1 is plain.
  void SetUp() override {
    ASSERT_FALSE(core::RegisterClasses({full, plain}));
    factory = sharedFactory();
  }
  // Releases whatever factory points at, so a test that drops the reference itself must store a
  // new one first.
  void TearDown() override { factory->release(); }

  const uint8_t* cid(int index) { return (*core::factoryClasses())[index].cid.data(); }
  const char* cidText(int index) { return reinterpret_cast<const char*>(cid(index)); }

  std::shared_ptr<FakePlugin<FullProcessor>> full =
      std::make_shared<FakePlugin<FullProcessor>>("test.factory.full", "Full");
  std::shared_ptr<FakePlugin<PlainProcessor>> plain =
      std::make_shared<FakePlugin<PlainProcessor>>("test.factory.plain", "Plain");
  IPluginFactory* factory = nullptr;
};

TEST_F(Factory, FactoryInfoTextsAreCutAtCharacterBoundaries) {
  // With its terminator, a text of 63 bytes exactly fills the 64-byte vendor field.
  const std::string vendor63(63, 'v');
  core::setFactoryInfo({vendor63, "https://u.example", ""});
  PFactoryInfo info;
  // The 0x55 fill makes the zeros at the ends of the fields meaningful: they must have been
  // written by the call.
  std::memset(static_cast<void*>(&info), 0x55, sizeof(info));
  ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
  EXPECT_EQ(std::string(info.vendor), vendor63);
  EXPECT_EQ(info.vendor[63], 0);
  EXPECT_EQ(std::string(info.url), "https://u.example");
  EXPECT_EQ(info.url[255], 0);
  EXPECT_EQ(std::string(info.email), "");
  EXPECT_EQ(info.flags, 16);

  // One byte more than fits: 64 characters are cut to 63 to leave room for the terminator.
  core::setFactoryInfo({std::string(64, 'w'), "", "a@b"});
  ASSERT_EQ(factory->getFactoryInfo(&info), Steinberg::kResultOk);
  EXPECT_EQ(std::string(info.vendor), std::string(63, 'w'));
  EXPECT_EQ(info.flags, 16);
  EXPECT_EQ(factory->getFactoryInfo(nullptr), Steinberg::kInvalidArgument);
}

TEST_F(Factory, ClassInfoForEveryIndex) {
  EXPECT_EQ(factory->countClasses(), 2);
  PClassInfo info;
  ASSERT_EQ(factory->getClassInfo(0, &info), Steinberg::kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, cid(0), 16), 0);
  EXPECT_EQ(info.cardinality, 2147483647);
  EXPECT_EQ(std::string(info.category), "Audio Module Class");
  EXPECT_EQ(std::string(info.name), "Full");
  PClassInfo zero;
  std::memset(static_cast<void*>(&zero), 0, sizeof(zero));
  // The two indexes just outside the valid range of 0 and 1. A refused call still zeroes the whole
  // record, overwriting the 0x55 fill.
  for (int32_t index : {-1, 2}) {
    std::memset(static_cast<void*>(&info), 0x55, sizeof(info));
    EXPECT_EQ(factory->getClassInfo(index, &info), Steinberg::kResultFalse);
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof(info)), 0) << index;
  }
  EXPECT_EQ(factory->getClassInfo(0, nullptr), Steinberg::kInvalidArgument);
}

TEST_F(Factory, ClassNameIsCutBeforeASplitCharacter) {
  // "é" takes bytes 62 and 63: the name keeps 62 bytes.
  auto longName = std::make_shared<FakePlugin<PlainProcessor>>("test.factory.long",
                                                               std::string(62, 'n') + "\xC3\xA9x");
  ASSERT_FALSE(core::RegisterClasses({longName}));
  PClassInfo info;
  ASSERT_EQ(factory->getClassInfo(0, &info), Steinberg::kResultOk);
  // A plain cut at 63 bytes would keep 0xC3, the first half of the character, and leave invalid
  // UTF-8.
  EXPECT_EQ(std::string(info.name), std::string(62, 'n'));
}

TEST_F(Factory, CreateInstanceAnswers) {
  // Set to a non-null value before the failing calls, so the null checks show that createInstance
  // clears the destination itself.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(cidText(0), Steinberg::Vst::IComponent::iid, nullptr),
            Steinberg::kInvalidArgument);
  EXPECT_EQ(factory->createInstance(nullptr, Steinberg::Vst::IComponent::iid, &obj),
            Steinberg::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(cidText(0), nullptr, &obj), Steinberg::kInvalidArgument);
  EXPECT_EQ(obj, nullptr);
  // The remaining bytes are zero; the id matches neither registered class.
  const char unknown[16] = {9, 9, 9};
  EXPECT_EQ(factory->createInstance(unknown, Steinberg::Vst::IComponent::iid, &obj),
            Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);

  for (int index : {0, 1}) {
    ASSERT_EQ(factory->createInstance(cidText(index), Steinberg::Vst::IComponent::iid, &obj),
              Steinberg::kResultOk);
    auto* component = static_cast<Steinberg::Vst::IComponent*>(obj);
    // Just the caller's reference remains; the one used during creation has been given back.
    EXPECT_EQ(refCount(component), 1);
    component->release();
  }

  // The instance exists for the query only and is gone when it fails.
  EXPECT_EQ(factory->createInstance(cidText(0), IPluginFactory::iid, &obj),
            Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(full->journal->alive, 0);
  // Makes the plugin fail to create its processor. The host gets the same kNoInterface and null
  // pointer as for an unknown class.
  full->fails = true;
  EXPECT_EQ(factory->createInstance(cidText(0), Steinberg::Vst::IComponent::iid, &obj),
            Steinberg::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST_F(Factory, InstancesOutliveTheFactory) {
  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(cidText(1), Steinberg::Vst::IComponent::iid, &obj),
            Steinberg::kResultOk);
  auto* component = static_cast<Steinberg::Vst::IComponent*>(obj);
  // The 0 shows that the living instance holds no reference on the factory, and the calls below
  // show that it works without one.
  EXPECT_EQ(factory->release(), 0u);
  factory = sharedFactory();  // for TearDown
  EXPECT_EQ(component->initialize(nullptr), Steinberg::kResultOk);
  EXPECT_EQ(component->getBusCount(Steinberg::Vst::kAudio, Steinberg::Vst::kOutput), 1);
  EXPECT_EQ(component->release(), 0u);
}

}  // namespace
}  // namespace kestle::abi
