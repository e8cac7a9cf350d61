// The view probe bundle loaded as a host loads it, with one initialised instance of a probe class,
// its edit controller and the probe's record, for the plug-view and editor bridge tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hosting/host_object.h"
#include "hosting/module.h"
#include "hosting/plug_frame.h"
#include "hosting/plugin_instance.h"
#include "hosting/run_loop.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "view_probe.h"

namespace viewtest {

using kestle::hosting::make;
using kestle::hosting::PlugFrameRecorder;
using kestle::hosting::Ref;
using kestle::hosting::refCount;
using kestle::hosting::RunLoopRecorder;
using namespace Steinberg;

// What a host passes as its parent view; the probe editor records it as a number.
inline void* const kParent = reinterpret_cast<void*>(uintptr_t{4660});

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestle::Result<std::unique_ptr<kestle::hosting::Module>> loaded =
        kestle::hosting::Module::load(KESTLE_VIEW_PROBE_BUNDLE);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    module = std::move(*loaded);
    auto probeOf = reinterpret_cast<viewprobe::Probe* (*)()>(module->symbol("kestleViewProbe"));
    ASSERT_NE(probeOf, nullptr);
    probe = probeOf();
    *probe = viewprobe::Probe();
    ASSERT_TRUE(open(viewprobe::kFullClass));
  }
  // The probe's copies of the editor's context go before the module does.
  void TearDown() override {
    close();
    if (probe) *probe = viewprobe::Probe();
  }

  // Replaces the instance with a new, initialised one of the named class; the record starts empty.
  bool open(const char* className) {
    close();
    for (const kestle::hosting::ClassEntry& c : kestle::hosting::listClasses(module->factory())) {
      if (c.name != className) continue;
      void* obj = nullptr;
      if (module->factory()->createInstance(c.cid, Vst::IComponent::iid, &obj) != kResultOk) {
        return false;
      }
      component = Ref<Vst::IComponent>::adopt(static_cast<Vst::IComponent*>(obj));
      if (component->initialize(nullptr) != kResultOk) return false;
      controller = kestle::hosting::queryInterface<Vst::IEditController>(component.get());
      probe->clear();
      return static_cast<bool>(controller);
    }
    return false;
  }
  void close() {
    controller.reset();
    if (component) component->terminate();
    component.reset();
  }

  // The host's createView; empty for no view.
  Ref<IPlugView> createView(const char* name = "editor") {
    return Ref<IPlugView>::adopt(controller->createView(name));
  }
  // The controller's count without the fixture's own references.
  int32_t controllerCount() { return refCount(controller.get()); }

  std::unique_ptr<kestle::hosting::Module> module;
  viewprobe::Probe* probe = nullptr;
  Ref<Vst::IComponent> component;
  Ref<Vst::IEditController> controller;
};

// The same, with one editor view of the full class made first and released before the instance.
class OpenViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    if (HasFatalFailure()) return;
    view = createView();
    ASSERT_TRUE(view);
  }
  void TearDown() override {
    view.reset();
    ViewTest::TearDown();
  }

  Ref<IPlugView> view;
};

// A frame that offers a run loop, both recording.
struct HostFrame {
  Ref<RunLoopRecorder> loop = make<RunLoopRecorder>();
  Ref<PlugFrameRecorder> frame = make<PlugFrameRecorder>(loop->unknown());
};

}  // namespace viewtest
