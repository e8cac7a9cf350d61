// Binding CoreFoundation's run-loop timers and the autorelease pool functions, once.
// Layer: framework services (platform binding).
#include "ui/uitimer/corefoundation_darwin.h"

#include <exception>
#include <mutex>

#include "platform/loader.h"
#include "support/format.h"
#include "support/immortal.h"

namespace kestle::ui::uitimer {

namespace {

using platform::Library;
using platform::lookupFunction;

// Looks up one function and stores it in slot; on failure slot keeps its value and the lookup's
// error is returned.
template <class F>
Error bind(const Library& lib, const char* name, F& slot) {
  Result<F> f = lookupFunction<F>(lib, name);
  if (!f) return f.error();
  slot = *f;
  return Error();
}

Result<cfAPI> bindAll(cfCallout callout) {
  auto cf =
      platform::openLibrary("/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation",
                            platform::Scope::Global);
  if (!cf) return cf.error();
  auto objc = platform::openLibrary("/usr/lib/libobjc.A.dylib", platform::Scope::Global);
  if (!objc) return objc.error();
  cfAPI api{};
  // The braced list is evaluated in full before the loop starts, so every lookup runs, in order,
  // and the first error among them is the one returned.
  for (Error err :
       {bind(*cf, "CFRunLoopTimerCreate", api.timerCreate),
        bind(*cf, "CFAbsoluteTimeGetCurrent", api.absoluteTimeGetCurrent),
        bind(*cf, "CFRunLoopGetMain", api.runLoopGetMain),
        bind(*cf, "CFRunLoopAddTimer", api.runLoopAddTimer),
        bind(*cf, "CFRunLoopTimerInvalidate", api.timerInvalidate),
        bind(*cf, "CFRelease", api.release), bind(*objc, "objc_autoreleasePoolPush", api.poolPush),
        bind(*objc, "objc_autoreleasePoolPop", api.poolPop)}) {
    if (err) return err;
  }
  auto modes = platform::lookupSymbol(*cf, "kCFRunLoopCommonModes");
  if (!modes) return modes.error();
  // The symbol is the address of a variable that holds the mode string, so it is read through once
  // to get the value run-loop calls expect.
  api.commonModes = *static_cast<void* const*>(*modes);
  api.callout = callout;
  return api;
}

}  // namespace

// The first call to complete the binding fixes the callout for the process; later calls get the
// same table and their argument is ignored.
Result<const cfAPI*> loadCoreFoundation(cfCallout callout) {
  static std::once_flag once;
  static cfAPI api;
  // Never destroyed: a host may start the module's timers from its own static destructors.
  static Error& failure = immortal<Error>();
  std::call_once(once, [&] {
    try {
      Result<cfAPI> bound = bindAll(callout);
      if (bound) {
        // Copied into the static table only once everything is bound, so callers never get a
        // partly filled one and the returned pointer outlives this call.
        api = *bound;
      } else {
        failure = bound.error();
      }
    } catch (const std::exception& e) {
      // Keeping the exception inside the lambda lets call_once count as done; one that escaped
      // would make the next call bind again.
      failure = errorf("uitimer: loading CoreFoundation: %v", e.what());
    }
  });
  if (failure) return failure;
  return &api;
}

}  // namespace kestle::ui::uitimer
