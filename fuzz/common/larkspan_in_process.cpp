// Fuzzing support: Larkspan instances made through the factory inside the fuzzing process.
#include "fuzz/common/larkspan_in_process.h"

#include <cstdlib>


extern "C" Steinberg::IPluginFactory* kestleGetPluginFactory();

namespace fuzzing {
namespace {

using kestle::hosting::ClassEntry;

// The module's own registration (plugins/larkspan/vst3/main.cpp) is compiled into the target and
// runs when the process starts, as it runs when a host loads the library.
Steinberg::IPluginFactory* factory() {
  static Steinberg::IPluginFactory* const shared = kestleGetPluginFactory();
  return shared;
}

const ClassEntry& headlessClass() {
  static const ClassEntry entry = [] {
    for (const ClassEntry& c : kestle::hosting::listClasses(factory())) {
      if (c.name == "Quillon (Headless)") return c;
    }
    std::abort();
  }();
  return entry;
}

}  // namespace

std::unique_ptr<kestle::hosting::PluginInstance> newQuillon() {
  auto created = kestle::hosting::PluginInstance::create(factory(), headlessClass().cid, nullptr);
  if (!created.ok()) std::abort();
  return std::move(*created);
}

std::vector<uint8_t> savedState(kestle::hosting::PluginInstance& instance) {
  auto state = instance.getState();
  if (!state.ok()) std::abort();
  return *state;
}

}  // namespace fuzzing
