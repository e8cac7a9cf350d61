// Interface layer: the module's exported entry points — the ones VST 3 hosts look up on macOS
// (bundleEntry, bundleExit) and Linux (ModuleEntry, ModuleExit), GetPluginFactory, and the
// kestle… trio behind them. Each waits for module initialisation first. Nothing is created or
// destroyed by entry or exit: the factory may be had before the one and after the other.
#include "abi/factory/factory_object.h"
#include "core/boundary/module_init.h"

#define KESTLE_EXPORT extern "C" __attribute__((visibility("default")))

using Steinberg::IPluginFactory;

KESTLE_EXPORT int32_t kestleModuleEntry() {
  return 1;
}

KESTLE_EXPORT int32_t kestleModuleExit() {
  return 1;
}

KESTLE_EXPORT IPluginFactory* kestleGetPluginFactory() {
  return kestle::abi::sharedFactory();
}

KESTLE_EXPORT bool bundleEntry(void* /*bundle*/) {
  kestle::core::awaitModuleInit();
  return kestleModuleEntry() != 0;
}

KESTLE_EXPORT bool bundleExit() {
  kestle::core::awaitModuleInit();
  return kestleModuleExit() != 0;
}

KESTLE_EXPORT bool ModuleEntry(void* /*sharedLibraryHandle*/) {
  kestle::core::awaitModuleInit();
  return kestleModuleEntry() != 0;
}

KESTLE_EXPORT bool ModuleExit() {
  kestle::core::awaitModuleInit();
  return kestleModuleExit() != 0;
}

KESTLE_EXPORT IPluginFactory* GetPluginFactory() {
  kestle::core::awaitModuleInit();
  return kestleGetPluginFactory();
}
