// The CoreFoundation and Objective-C runtime functions uitimer binds at run time, once per
// process. Internal to uitimer. Layer: framework services (platform binding).
#pragma once

#include "support/result.h"

namespace kestle::ui::uitimer {

// CFRunLoopTimerContext.
struct cfTimerContext {
  long version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  void* (*copyDescription)(const void* info);
};

using cfCallout = void (*)(void* timer, void* info);

struct cfAPI {
  void* (*timerCreate)(void* allocator, double fireDate, double interval, unsigned long flags,
                       long order, cfCallout callout, cfTimerContext* context);
  double (*absoluteTimeGetCurrent)();
  void* (*runLoopGetMain)();
  void (*runLoopAddTimer)(void* runLoop, void* timer, void* mode);
  void (*timerInvalidate)(void* timer);
  void (*release)(void* object);
  void* (*poolPush)();
  void (*poolPop)(void* pool);
  void* commonModes;  // the value of kCFRunLoopCommonModes
  cfCallout callout;
};

// The binding, made on first use; its error is final. Any thread.
Result<const cfAPI*> loadCoreFoundation(cfCallout callout);

}  // namespace kestle::ui::uitimer
