// The system-library loader over dlopen / dlsym. Layer: platform services.
#include "platform/loader.h"

#include <dlfcn.h>

#include "support/format.h"

namespace kestle::platform {

namespace {

std::string lastLoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown loader failure";
}

}  // namespace

Result<Library> openLibrary(std::string_view path, Scope scope) {
  int mode = RTLD_NOW | (scope == Scope::Global ? RTLD_GLOBAL : RTLD_LOCAL);
  std::string name(path);
#if defined(__APPLE__)
  void* handle = dlopen(name.c_str(), mode);
#else
  // Not Apple: whatever this process already holds stands in for the system library.
  void* handle = dlopen(nullptr, mode);
#endif
  if (handle == nullptr) return errorf("load %s: %s", name, lastLoaderError());
  return Library{handle, std::move(name)};
}

Result<void*> lookupSymbol(const Library& library, const char* name) {
  if (library.handle == nullptr || name == nullptr) {
    return errorf("load %s: symbol %s not found", library.path, name);
  }
  dlerror();
  void* address = dlsym(library.handle, name);
  // A symbol whose address is null is as unusable as a missing one.
  if (address == nullptr) return errorf("load %s: symbol %s not found", library.path, name);
  return address;
}

}  // namespace kestle::platform
