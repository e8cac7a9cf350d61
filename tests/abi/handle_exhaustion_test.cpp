// Once the last handle is handed out, createInstance refuses with kOutOfMemory and leaves no
// object behind, instead of answering kResultOk with an instance no call can reach. A process of
// its own: after this test no instance can be created in it.
#include <gtest/gtest.h>

#include "abi/factory/factory_object.h"
#include "core/component/handle_registry.h"
#include "core/registration/classes.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "tests/core/fake_processor.h"

namespace kestle::abi {
namespace {

using core::testing::FakePlugin;
using core::testing::PlainProcessor;

TEST(HandleExhaustion, TheInstanceAfterTheLastHandleIsRefusedAsOutOfMemory) {
  auto plugin = std::make_shared<FakePlugin<PlainProcessor>>("test.exhaustion.plain");
  ASSERT_FALSE(core::RegisterClasses({plugin}));
  const char* cid = reinterpret_cast<const char*>((*core::factoryClasses())[0].cid.data());
  IPluginFactory* factory = sharedFactory();
  core::skipHandlesTo(core::ComponentTable::kMaxHandle);

  void* last = nullptr;
  ASSERT_EQ(factory->createInstance(cid, Steinberg::Vst::IComponent::iid, &last),
            Steinberg::kResultOk);
  auto* component = static_cast<Steinberg::Vst::IComponent*>(last);
  EXPECT_EQ(component->setIoMode(0), Steinberg::kResultOk);  // it is reachable

  void* refused = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(cid, Steinberg::Vst::IComponent::iid, &refused),
            Steinberg::kOutOfMemory);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(plugin->journal->alive, 1);
  component->release();
  EXPECT_EQ(plugin->journal->alive, 0);
  EXPECT_EQ(factory->createInstance(cid, Steinberg::Vst::IComponent::iid, &refused),
            Steinberg::kOutOfMemory);
  factory->release();
}

}  // namespace
}  // namespace kestle::abi
