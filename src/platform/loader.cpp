// The system-library loader over dlopen / dlsym, or over the simulated platform's loader.
// Layer: platform services.
#include "platform/loader.h"

#include <dlfcn.h>

#include "support/format.h"

namespace kestle::platform {

namespace {

#if defined(__APPLE__)

void* openNative(const std::string& path, int mode) {
  return dlopen(path.c_str(), mode);
}
void* symbolNative(void* handle, const char* name) {
  return dlsym(handle, name);
}
const char* errorNative() {
  return dlerror();
}

#else

// The loader of a simulated macOS that the process provides (our tests and tools), found by name
// in its global scope. Absent in every real Linux host: then no system library opens.
struct simulatedLoader {
  void* (*open)(const char* path, int mode);
  void* (*symbol)(void* library, const char* name);
  const char* (*error)();
};

simulatedLoader findSimulatedLoader() {
  simulatedLoader loader{};
  loader.open = reinterpret_cast<decltype(loader.open)>(dlsym(RTLD_DEFAULT, "kestle_sim_dlopen"));
  loader.symbol =
      reinterpret_cast<decltype(loader.symbol)>(dlsym(RTLD_DEFAULT, "kestle_sim_dlsym"));
  loader.error =
      reinterpret_cast<decltype(loader.error)>(dlsym(RTLD_DEFAULT, "kestle_sim_dlerror"));
  if (!loader.open || !loader.symbol || !loader.error) return simulatedLoader{};
  return loader;
}

void* openNative(const std::string& path, int mode) {
  simulatedLoader loader = findSimulatedLoader();
  return loader.open ? loader.open(path.c_str(), mode) : nullptr;
}
void* symbolNative(void* handle, const char* name) {
  simulatedLoader loader = findSimulatedLoader();
  return loader.symbol ? loader.symbol(handle, name) : nullptr;
}
const char* errorNative() {
  simulatedLoader loader = findSimulatedLoader();
  return loader.error ? loader.error() : "no macOS platform in this process";
}

#endif

std::string lastLoaderError() {
  const char* text = errorNative();
  return text != nullptr ? text : "unknown loader failure";
}

}  // namespace

Result<Library> openLibrary(std::string_view path, Scope scope) {
  int mode = RTLD_NOW | (scope == Scope::Global ? RTLD_GLOBAL : RTLD_LOCAL);
  std::string name(path);
  errorNative();  // an earlier failure is not this one's
  void* handle = openNative(name, mode);
  if (handle == nullptr) return errorf("load %s: %s", name, lastLoaderError());
  return Library{handle, std::move(name)};
}

Result<void*> lookupSymbol(const Library& library, const char* name) {
  if (library.handle == nullptr || name == nullptr) {
    return errorf("load %s: symbol %s not found", library.path, name);
  }
  errorNative();
  void* address = symbolNative(library.handle, name);
  // A symbol whose address is null is as unusable as a missing one.
  if (address == nullptr) return errorf("load %s: symbol %s not found", library.path, name);
  return address;
}

}  // namespace kestle::platform
