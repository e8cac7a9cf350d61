// The editor surface's binding of the Objective-C runtime, AppKit and CoreGraphics, made once per
// process at the first attach, and the run-time surface class it creates. Effect layer (native
// surface); the binding is safe to make from any thread, everything it binds is main-thread work.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/result.h"

namespace larkspan {

// The platform's double-precision geometry records.
struct delayCocoaPoint {
  double X, Y;
};
struct delayCocoaSize {
  double W, H;
};
struct delayCocoaRect {
  double X, Y, W, H;
};
// The runtime's super-call record: the receiver and the class whose implementation is wanted.
struct delayCocoaSuper {
  void* receiver;
  void* superClass;
};

using objcBool = signed char;
using objcImp = void (*)();

struct delayCocoaSelectors {
  void *alloc, *retain, *release, *initWithFrame, *bounds, *addSubview, *removeFromSuperview,
      *makeFirstResponder, *acceptsFirstResponder, *resignFirstResponder, *acceptsFirstMouse,
      *window, *viewWillMoveToWindow, *larkspanWindowResigned, *defaultCenter, *addObserver,
      *removeObserver, *removeObserverNamed, *modifierFlags, *charactersIgnoringModifiers,
      *length, *characterAtIndex, *keyDown, *keyUp, *mouseDown, *mouseDragged, *mouseUp,
      *locationInWindow, *convertPoint, *isOpaque, *isFlipped, *drawRect, *setNeedsDisplay,
      *currentContext, *CGContext, *fontWithName, *systemFontOfSize, *blackColor, *dictionary,
      *setObject, *stringWithUTF8String, *sizeWithAttributes;
};

struct delayCocoaAPI {
  void* base;     // NSView
  void* surface;  // the surface class
  void *NSNotificationCenter, *NSGraphicsContext, *NSFont, *NSColor, *NSMutableDictionary,
      *NSString;
  void *fontKey, *colorKey, *resignNotice;  // NSFontAttributeName, …, NSWindowDidResignKey…

  void* (*poolPush)();
  void (*poolPop)(void* pool);
  void* (*allocClass)(void* superclass, const char* name, size_t extraBytes);
  void (*registerClass)(void* cls);
  void (*disposeClass)(void* cls);
  void* (*instanceMethod)(void* cls, void* selector);
  const char* (*methodTypes)(void* method);
  objcBool (*addMethod)(void* cls, void* selector, objcImp imp, const char* types);
  void* (*registerName)(const char* name);
  void* (*getClass)(const char* name);

  // objc_msgSendSuper in two shapes.
  objcBool (*superBool)(delayCocoaSuper* super, void* selector);
  void (*superObject)(delayCocoaSuper* super, void* selector, void* object);

  // objc_msgSend in the shapes the surface sends.
  void* (*send)(void* object, void* selector);  // → object
  uint64_t (*sendWord)(void* object, void* selector);
  void* (*sendObject)(void* object, void* selector, void* argument);  // → object (or nothing)
  void* (*sendTwoObjects)(void* object, void* selector, void* a, void* b);
  void (*sendThreeObjects)(void* object, void* selector, void* a, void* b, void* c);
  void (*addObserver)(void* center, void* selector, void* observer, void* action, void* name,
                      void* object);
  void (*sendFlag)(void* object, void* selector, objcBool flag);
  uint16_t (*characterAt)(void* string, void* selector, uint64_t index);
  void* (*sendText)(void* object, void* selector, const char* text);
  void* (*initFrame)(void* object, void* selector, delayCocoaRect frame);
  delayCocoaPoint (*point)(void* object, void* selector);
  delayCocoaPoint (*convertPoint)(void* object, void* selector, delayCocoaPoint p, void* from);
  void* (*namedFont)(void* object, void* selector, void* name, double size);
  void* (*systemFont)(void* object, void* selector, double size);
  delayCocoaSize (*textSize)(void* object, void* selector, void* attributes);
  // objc_msgSend_stret: rectangles come back through memory on this processor.
  delayCocoaRect (*rect)(void* object, void* selector);

  // CoreGraphics, for the drawing.
  void (*fillColor)(void* cg, double r, double g, double b, double a);
  void (*fillRect)(void* cg, delayCocoaRect rect);
  void (*strokeColor)(void* cg, double r, double g, double b, double a);
  void (*strokeRect)(void* cg, delayCocoaRect rect);
  void (*antialias)(void* cg, bool on);
  void (*save)(void* cg);
  void (*restore)(void* cg);
  void (*lineWidth)(void* cg, double width);
  void (*lineDash)(void* cg, double phase, const double* lengths, size_t count);
  void (*beginPath)(void* cg);
  void (*strokePath)(void* cg);
  void (*moveTo)(void* cg, double x, double y);
  void (*lineTo)(void* cg, double x, double y);

  // The system's monotonic clock, for the auto-repeat: ticks and their length in nanoseconds.
  uint64_t (*absoluteTime)();
  uint32_t timebaseNumer, timebaseDenom;

  delayCocoaSelectors sel;

  // Monotonic nanoseconds.
  int64_t nowNanoseconds() const;
};

// The binding with the surface class, made on first use; its error is final. Any thread.
kestle::Result<const delayCocoaAPI*> loadDelayCocoa();

// An autorelease pool for the scope, popped on every way out.
class delayCocoaPool {
 public:
  explicit delayCocoaPool(const delayCocoaAPI* api) : api_(api), pool_(api->poolPush()) {}
  ~delayCocoaPool() { api_->poolPop(pool_); }
  delayCocoaPool(const delayCocoaPool&) = delete;
  delayCocoaPool& operator=(const delayCocoaPool&) = delete;

 private:
  const delayCocoaAPI* api_;
  void* pool_;
};

// A retain on an object for the scope, released on every way out.
class delayCocoaHold {
 public:
  delayCocoaHold(const delayCocoaAPI* api, void* object) : api_(api), object_(object) {
    api_->send(object_, api_->sel.retain);
  }
  ~delayCocoaHold() { api_->send(object_, api_->sel.release); }
  delayCocoaHold(const delayCocoaHold&) = delete;
  delayCocoaHold& operator=(const delayCocoaHold&) = delete;

 private:
  const delayCocoaAPI* api_;
  void* object_;
};

}  // namespace larkspan
