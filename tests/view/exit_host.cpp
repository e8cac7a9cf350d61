// A host that keeps its plug-ins and their editor views in a static object, made before the module
// is loaded, so that its destructor runs after the module's static destructors: there it opens,
// resizes and closes a new view and releases an attached one made earlier, whose editor must be
// removed first. The program must exit with 0; a destroyed table or error value in the module
// shows as a crash.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "hosting/module.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "view_probe.h"

namespace {

using namespace Steinberg;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "exit host: %s\n", what);
  std::_Exit(2);
}

void* const kParent = reinterpret_cast<void*>(uintptr_t{4660});

Vst::IEditController* createController(IPluginFactory* factory) {
  PClassInfo info{};
  if (factory->getClassInfo(0, &info) != kResultOk) fail("no class");
  void* object = nullptr;
  if (factory->createInstance(info.cid, Vst::IComponent::iid, &object) != kResultOk || !object) {
    fail("createInstance failed");
  }
  auto* component = static_cast<Vst::IComponent*>(object);
  if (component->initialize(nullptr) != kResultOk) fail("initialize failed");
  void* controller = nullptr;
  if (component->queryInterface(Vst::IEditController::iid, &controller) != kResultOk) {
    fail("no controller");
  }
  component->release();
  return static_cast<Vst::IEditController*>(controller);
}

IPlugView* openView(Vst::IEditController* controller) {
  IPlugView* view = controller->createView("editor");
  if (!view) fail("no view");
  if (view->attached(kParent, "NSView") != kResultOk) fail("attached failed");
  return view;
}

struct pluginManager {
  IPluginFactory* factory = nullptr;
  Vst::IEditController* keptController = nullptr;
  IPlugView* keptView = nullptr;
  viewprobe::Probe* probe = nullptr;

  ~pluginManager() {
    if (!factory) return;
    Vst::IEditController* late = createController(factory);
    IPlugView* view = openView(late);
    ViewRect size(0, 0, 300, 200);
    if (view->onSize(&size) != kResultOk) fail("onSize failed");
    ViewRect bad(10, 0, 5, 10);
    if (view->onSize(&bad) != kInvalidArgument) fail("a bad rectangle was not refused");
    if (view->removed() != kResultOk) fail("removed failed");
    view->release();
    late->release();
    probe->calls.clear();
    keptView->release();
    if (probe->calls.size() != 2 || probe->calls[0] != "Remove") fail("not removed first");
    keptController->release();
    factory->release();
    std::fputs("exit host: views released after the module's static destructors\n", stderr);
  }
};

pluginManager manager;  // made before the module is loaded

}  // namespace

int main() {
  kestle::Result<std::string> binary = kestle::hosting::findModuleBinary(KESTLE_VIEW_PROBE_BUNDLE);
  if (!binary.ok()) fail("no module binary");
  // Never closed, as hosts keep their modules until they exit.
  void* library = dlopen(binary->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) fail(dlerror());
  auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
  auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"));
  auto probeOf = reinterpret_cast<viewprobe::Probe* (*)()>(dlsym(library, "kestleViewProbe"));
  if (!entry || !getFactory || !probeOf || !entry(library)) fail("module entry failed");
  manager.factory = getFactory();
  if (!manager.factory) fail("no factory");
  manager.probe = probeOf();
  manager.keptController = createController(manager.factory);
  manager.keptView = openView(manager.keptController);
  return 0;
}
