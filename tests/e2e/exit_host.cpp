// A host that keeps its plug-ins in a static object, as plug-in managers do: the object is made
// before the module is loaded, so its destructor runs after the module's static destructors, and
// there it creates, initializes and releases an instance and releases one made earlier. The
// program must exit with 0; a destroyed registry or error value in the module shows as a crash.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "hosting/module.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "tests/common/larkspan_class_ids.h"

namespace {

using namespace Steinberg;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "exit host: %s\n", what);
  std::_Exit(2);
}

Vst::IComponent* createComponent(IPluginFactory* factory) {
  void* object = nullptr;
  if (factory->createInstance(kestle::testing::cidArgument(kestle::testing::kQuillonClassID),
                              Vst::IComponent::iid, &object) != kResultOk ||
      object == nullptr) {
    fail("createInstance failed");
  }
  return static_cast<Vst::IComponent*>(object);
}

// Work that reaches the handle registry, the class list and the module's error values.
void use(Vst::IComponent* component) {
  if (component->initialize(nullptr) != kResultOk) fail("initialize failed");
  Vst::IAudioProcessor* processor = nullptr;
  if (component->queryInterface(Vst::IAudioProcessor::iid, reinterpret_cast<void**>(&processor)) !=
      kResultOk) {
    fail("no audio processor");
  }
  // 64-bit samples: the module refuses with one of its fixed errors.
  Vst::ProcessData data{};
  data.numSamples = 16;
  data.symbolicSampleSize = Vst::kSample64;
  processor->setProcessing(true);
  if (processor->process(data) != kResultFalse) fail("a 64-bit block was not refused");
  processor->setProcessing(false);
  processor->release();
}

struct pluginManager {
  IPluginFactory* factory = nullptr;
  Vst::IComponent* kept = nullptr;

  ~pluginManager() {
    if (!factory) return;
    Vst::IComponent* late = createComponent(factory);
    use(late);
    if (late->terminate() != kResultOk) fail("terminate failed");
    late->release();
    kept->terminate();
    kept->release();
    factory->release();
    std::fputs("exit host: released after the module's static destructors\n", stderr);
  }
};

pluginManager manager;  // made before the module is loaded

}  // namespace

int main() {
  kestle::Result<std::string> binary = kestle::hosting::findModuleBinary(KESTLE_LARKSPAN_BUNDLE);
  if (!binary.ok()) fail("no module binary");
  // Never closed, as hosts keep their modules until they exit.
  void* library = dlopen(binary->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) fail(dlerror());
  auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(library, "ModuleEntry"));
  auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(dlsym(library, "GetPluginFactory"));
  if (!entry || !getFactory || !entry(library)) fail("module entry failed");
  manager.factory = getFactory();
  if (!manager.factory) fail("no factory");
  manager.kept = createComponent(manager.factory);
  use(manager.kept);
  return 0;
}
