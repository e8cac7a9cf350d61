// The toolkit's binding of the Objective-C runtime and AppKit (`load`): the message shapes,
// selectors and classes the host view container needs, bound once per process. Layer: native
// view toolkit (platform binding).
#pragma once

#include <cstdint>

#include "support/result.h"

namespace kestle::cocoa {

// The platform's double-precision geometry records.
struct Point {
  double X, Y;
};
struct Size {
  double W, H;
};
struct Rect {
  double X, Y, W, H;
};

// Objective-C's BOOL on x86-64: a signed char, where any nonzero value is YES.
using objcBool = signed char;

struct selectors {
  void *isMainThread, *bounds, *isFlipped, *alloc, *initWithFrame, *addSubview, *superview,
      *setFrame, *setFrameSize, *removeFromSuperview, *release, *init, *setTypesetterBehavior,
      *setUsesFontLeading, *objectForKey, *defaultBaselineOffsetForFont, *drawWithRect,
      *initWithBytes, *setAutoresizingMask;
};

struct runtimeAPI {
  void* (*poolPush)();
  void (*poolPop)(void* pool);
  void* msgSendSuper;  // objc_msgSendSuper, cast to a message shape where used
  void* (*registerName)(const char* name);
  void* (*getClass)(const char* name);
  void* msgSend;  // objc_msgSend itself, for the other bindings' shapes
  // objc_msgSend in the shapes the container sends.
  void* (*send)(void* object, void* selector);  // → object (an unsigned 64-bit word)
  objcBool (*sendBool)(void* object, void* selector);
  void (*sendRect)(void* object, void* selector, Rect rect);
  void (*sendSize)(void* object, void* selector, Size size);
  void* (*sendRectObject)(void* object, void* selector, Rect rect);
  void (*sendObject)(void* object, void* selector, void* argument);
  void (*sendWord)(void* object, void* selector, uint64_t word);
  // objc_msgSend_stret: rectangles come back through memory on this processor.
  Rect (*stretRect)(void* object, void* selector);
  void *NSView, *NSThread, *NSEvent;
  selectors sel;
};

// The binding, made on first use; its error is final. Any thread.
Result<const runtimeAPI*> load();

// Whether the calling thread is AppKit's main thread. True when the runtime cannot be bound: then
// nothing of AppKit runs at all. Any thread.
bool OnMainThread();

// An autorelease pool for the scope, popped on every way out.
class autoreleasePool {
 public:
  explicit autoreleasePool(const runtimeAPI* api) : api_(api), pool_(api->poolPush()) {}
  ~autoreleasePool() { api_->poolPop(pool_); }
  autoreleasePool(const autoreleasePool&) = delete;
  autoreleasePool& operator=(const autoreleasePool&) = delete;

 private:
  const runtimeAPI* api_;
  void* pool_;
};

}  // namespace kestle::cocoa
