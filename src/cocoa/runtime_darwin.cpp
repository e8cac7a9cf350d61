// Binding the Objective-C runtime and AppKit for the host view container.
// Layer: native view toolkit (platform binding).
#include "cocoa/runtime_darwin.h"

#include <exception>
#include <mutex>

#include "cocoa/binding_darwin.h"
#include "support/format.h"

namespace kestle::cocoa {

namespace {

// Fills a local table and returns it only when each symbol and class was found, so load() cannot
// publish a half-bound one.
Result<runtimeAPI> bindRuntime() {
  auto objc = platform::openLibrary(kObjcPath, platform::Scope::Global);
  if (!objc) return objc.error();
  auto appkit = platform::openLibrary(kAppKitPath, platform::Scope::Global);
  if (!appkit) return appkit.error();
  runtimeAPI api{};
  void* stret = nullptr;
  // The braced list runs all seven binds before the loop looks at the first result. A missing
  // symbol does not stop the later lookups; the first error in list order is the one returned.
  for (Error err :
       {bind(*objc, "objc_autoreleasePoolPush", api.poolPush),
        bind(*objc, "objc_autoreleasePoolPop", api.poolPop),
        bind(*objc, "objc_msgSendSuper", api.msgSendSuper),
        bind(*objc, "sel_registerName", api.registerName),
        bind(*objc, "objc_getClass", api.getClass), bind(*objc, "objc_msgSend", api.msgSend),
        bind(*objc, "objc_msgSend_stret", stret)}) {
    if (err) return err;
  }
  // Arguments and results travel in registers chosen by type, so objc_msgSend has to be called
  // through a pointer with the target method's own signature. Hence one address in seven shapes.
  shape(api.msgSend, api.send);
  shape(api.msgSend, api.sendBool);
  shape(api.msgSend, api.sendRect);
  shape(api.msgSend, api.sendSize);
  shape(api.msgSend, api.sendRectObject);
  shape(api.msgSend, api.sendObject);
  shape(api.msgSend, api.sendWord);
  // Rect is four doubles, 32 bytes, too large to return in registers on x86-64, so reading bounds
  // needs the variant that takes a hidden result pointer.
  shape(stret, api.stretRect);

  struct {
    const char* name;
    void** slot;
  } classes[] = {{"NSView", &api.NSView}, {"NSThread", &api.NSThread}, {"NSEvent", &api.NSEvent}};
  // The runtime finds only classes of loaded images, which is why AppKit is opened before this
  // loop.
  for (auto& c : classes) {
    *c.slot = api.getClass(c.name);
    if (*c.slot == nullptr) return errorf("cocoa: class %s not found", c.name);
  }

  selectors& s = api.sel;
  auto reg = api.registerName;
  s.isMainThread = reg("isMainThread");
  s.bounds = reg("bounds");
  s.isFlipped = reg("isFlipped");
  s.alloc = reg("alloc");
  s.initWithFrame = reg("initWithFrame:");
  s.addSubview = reg("addSubview:");
  s.superview = reg("superview");
  s.setFrame = reg("setFrame:");
  s.setFrameSize = reg("setFrameSize:");
  s.removeFromSuperview = reg("removeFromSuperview");
  s.release = reg("release");
  s.init = reg("init");
  s.setTypesetterBehavior = reg("setTypesetterBehavior:");
  s.setUsesFontLeading = reg("setUsesFontLeading:");
  s.objectForKey = reg("objectForKey:");
  s.defaultBaselineOffsetForFont = reg("defaultBaselineOffsetForFont:");
  s.drawWithRect = reg("drawWithRect:options:attributes:");
  s.initWithBytes = reg("initWithBytes:length:encoding:");
  s.setAutoresizingMask = reg("setAutoresizingMask:");
  return api;
}

}  // namespace

Result<const runtimeAPI*> load() {
  static std::once_flag once;
  static runtimeAPI api;
  static Error failure;
  // Exceptions are caught inside the lambda because one that escaped would leave the flag unset,
  // and the next caller would bind again. Once this returns, both statics are only read, so the
  // returned pointer needs no lock.
  std::call_once(once, [] {
    try {
      Result<runtimeAPI> bound = bindRuntime();
      if (bound) {
        api = *bound;
      } else {
        failure = bound.error();
      }
    } catch (const std::exception& e) {
      failure = errorf("cocoa: loading AppKit: %v", e.what());
    }
  });
  if (failure) return failure;
  return &api;
}

bool OnMainThread() {
  auto bound = load();
  if (!bound) return true;
  const runtimeAPI* api = *bound;
  // The message goes to the NSThread class, not to an instance, so it asks about the calling
  // thread.
  return api->sendBool(api->NSThread, api->sel.isMainThread) != 0;
}

}  // namespace kestle::cocoa
