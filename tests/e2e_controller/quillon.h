// The built Larkspan.vst3 loaded as a host loads it, with one initialised "Quillon" instance and
// its controller, for the controller, state and program tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosting/host_object.h"
#include "hosting/memory_stream.h"
#include "hosting/module.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/common/larkspan_class_ids.h"

namespace quillon {

using kestle::hosting::Ref;
using namespace Steinberg;
using namespace Steinberg::Vst;

// Gives each test a loaded module, one initialised component and the controller interface queried
// from it. SetUp builds them in that order and TearDown lets the controller go, terminates the
// component and then releases it. create() can be called again for a second instance, which the
// caller must terminate. save() and load() pass state through memory streams and values() reads
// the parameters back, so a test can compare both around a call.
inline constexpr ParamID kDelayLength = 0, kDryMix = 1, kWetMix = 2, kProgram = 3;

inline Ref<kestle::hosting::MemoryStream> stream(std::vector<uint8_t> bytes = {}) {
  return kestle::hosting::make<kestle::hosting::MemoryStream>(std::move(bytes));
}

class Quillon : public ::testing::Test {
 protected:
  void SetUp() override {
    kestle::Result<std::unique_ptr<kestle::hosting::Module>> loaded =
        kestle::hosting::Module::load(KESTLE_LARKSPAN_BUNDLE);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    module = std::move(*loaded);
    component = create();
    ASSERT_TRUE(component);
    controller = kestle::hosting::queryInterface<IEditController>(component.get());
    ASSERT_TRUE(controller);
  }
  void TearDown() override {
    controller.reset();
    // The component is empty if SetUp failed early or the test has already released it.
    if (component) component->terminate();
    component.reset();
  }

  // A new, initialised instance.
  Ref<IComponent> create() {
    void* obj = nullptr;
    if (module->factory()->createInstance(
            kestle::testing::cidArgument(kestle::testing::kQuillonClassID), IComponent::iid,
            &obj) != kResultOk) {
      return {};
    }
    // createInstance returns a reference that is already counted, so it is adopted and not counted
    // again.
    auto made = Ref<IComponent>::adopt(static_cast<IComponent*>(obj));
    EXPECT_EQ(made->initialize(nullptr), kResultOk);
    return made;
  }

  // Without an argument the fixture's own component is saved.
  std::vector<uint8_t> save(IComponent* from = nullptr) {
    Ref<kestle::hosting::MemoryStream> out = stream();
    EXPECT_EQ((from ? from : component.get())->getState(out.get()), kResultOk);
    return out->bytes();
  }
  tresult load(const std::vector<uint8_t>& bytes) {
    return component->setState(stream(bytes).get());
  }
  // The four values in ID order.
  std::array<double, 4> values() {
    return {controller->getParamNormalized(kDelayLength), controller->getParamNormalized(kDryMix),
            controller->getParamNormalized(kWetMix), controller->getParamNormalized(kProgram)};
  }

  // Declared first and so destroyed last, after the references to objects whose code it holds.
  std::unique_ptr<kestle::hosting::Module> module;
  Ref<IComponent> component;
  Ref<IEditController> controller;
};

}  // namespace quillon
