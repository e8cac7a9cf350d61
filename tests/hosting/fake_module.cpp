// A stand-in module for the loader tests: entry points and a factory with no classes, each event
// appended to the file named by FAKE_MODULE_LOG so the test can read the order after unloading.
// FAKE_ENTRY_FAILS and FAKE_NO_FACTORY build the broken variants.
#include <cstdio>
#include <cstdlib>

#include "hosting/host_object.h"
#include "pluginterfaces/base/ipluginbase.h"

using namespace Steinberg;

namespace {

void logEvent(const char* text) {
  if (const char* path = std::getenv("FAKE_MODULE_LOG")) {
    if (FILE* f = std::fopen(path, "a")) {
      std::fprintf(f, "%s\n", text);
      std::fclose(f);
    }
  }
}

class Factory final : public kestle::hosting::HostObject<IPluginFactory> {
 public:
  ~Factory() override { logEvent("factory freed"); }
  tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override {
    if (!info) return kInvalidArgument;
    *info = PFactoryInfo("Fake Vendor", "", "", PFactoryInfo::kUnicode);
    return kResultOk;
  }
  int32 PLUGIN_API countClasses() override { return 0; }
  tresult PLUGIN_API getClassInfo(int32, PClassInfo*) override { return kResultFalse; }
  tresult PLUGIN_API createInstance(FIDString, FIDString, void** obj) override {
    if (obj) *obj = nullptr;
    return kNoInterface;
  }
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool ModuleEntry(void* handle) {
  logEvent(handle ? "entry with handle" : "entry without handle");
#ifdef FAKE_ENTRY_FAILS
  return false;
#else
  return true;
#endif
}

__attribute__((visibility("default"))) bool ModuleExit() {
  logEvent("exit");
  return true;
}

#ifndef FAKE_NO_FACTORY
__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() {
  logEvent("factory");
  return new Factory();
}
#endif
}
