// Binding libxcb and libcairo for the X11 surface. Effect layer (native surface).
#include "plugins/larkspan/editor_x11_linux.h"

#include <dlfcn.h>

#include <exception>
#include <mutex>

#include "support/format.h"

namespace larkspan {

using kestle::Error;
using kestle::Result;

namespace {

// The library stays loaded for the life of the process: cairo keeps caches that outlive any one
// editor.
Result<void*> openLibrary(const char* name) {
  // RTLD_NOW resolves the library's function references here, so a broken dependency fails the
  // load instead of a later call. RTLD_LOCAL keeps its symbols out of the lookup of libraries
  // loaded afterwards.
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Read once into a variable: dlerror clears its message when called, so a second call would
    // give null.
    const char* why = dlerror();
    return kestle::errorf("load %s: %s", name, why != nullptr ? why : "unknown loader failure");
  }
  return handle;
}

template <class F>
Error bind(void* library, const char* libraryName, const char* name, F& slot) {
  dlerror();
  void* address = dlsym(library, name);
  if (address == nullptr) return kestle::errorf("load %s: symbol %s not found", libraryName, name);
  slot = reinterpret_cast<F>(address);
  return Error();
}

Result<delayX11API> bindDelayX11() {
  auto xcb = openLibrary(kXcbLibrary);
  if (!xcb) return xcb.error();
  auto cairo = openLibrary(kCairoLibrary);
  if (!cairo) return cairo.error();
  delayX11API api{};
// Each listed name becomes one statement that looks up the name as a string and fills the field of
// the same name: xcb_flush gives bind(*xcb, kXcbLibrary, "xcb_flush", api.xcb_flush). The first
// missing symbol ends the binding.
#define LARKSPAN_BIND_XCB(name) \
  if (Error err = bind(*xcb, kXcbLibrary, #name, api.name)) return err;
#define LARKSPAN_BIND_CAIRO(name) \
  if (Error err = bind(*cairo, kCairoLibrary, #name, api.name)) return err;
  LARKSPAN_XCB_FUNCTIONS(LARKSPAN_BIND_XCB)
  LARKSPAN_CAIRO_FUNCTIONS(LARKSPAN_BIND_CAIRO)
#undef LARKSPAN_BIND_CAIRO
#undef LARKSPAN_BIND_XCB
  return api;
}

}  // namespace

Result<const delayX11API*> loadDelayX11() {
  static std::once_flag once;
  static delayX11API api;
  static Error failure;
  std::call_once(once, [] {
    // An exception leaving the lambda would leave the flag unset and the next caller would bind
    // again; caught here, it becomes the stored failure.
    try {
      Result<delayX11API> bound = bindDelayX11();
      if (bound) {
        api = *bound;
      } else {
        failure = bound.error();
      }
    } catch (const std::exception& e) {
      failure = kestle::errorf("Larkspan X11 bindings: %v", e.what());
    }
  });
  if (failure) return failure;
  return &api;
}

}  // namespace larkspan
