// Small helpers the toolkit's bindings share: the library paths, binding a symbol into a typed
// slot, and giving a message-send function one message's shape. Layer: native view toolkit.
#pragma once

#include "platform/loader.h"
#include "support/error.h"

namespace kestle::cocoa {

inline constexpr const char* kObjcPath = "/usr/lib/libobjc.A.dylib";
inline constexpr const char* kAppKitPath = "/System/Library/Frameworks/AppKit.framework/AppKit";
inline constexpr const char* kCoreTextPath =
    "/System/Library/Frameworks/CoreText.framework/CoreText";
inline constexpr const char* kCoreFoundationPath =
    "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation";

template <class F>
Error bind(const platform::Library& library, const char* name, F& slot) {
  Result<F> f = platform::lookupFunction<F>(library, name);
  if (!f) return f.error();
  slot = *f;
  return Error();
}

// The same address, called as a function of the slot's type (how message shapes are bound).
template <class F>
void shape(void* function, F& slot) {
  slot = reinterpret_cast<F>(function);
}

}  // namespace kestle::cocoa
