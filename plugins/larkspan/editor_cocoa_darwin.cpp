// Binding the runtime, AppKit, CoreGraphics and the system clock for the editor surface, and
// creating the surface class. Effect layer (native surface).
#include "plugins/larkspan/editor_cocoa_darwin.h"

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <mutex>

#include "cocoa/binding_darwin.h"
#include "platform/loader.h"
#include "plugins/larkspan/editor_surface_darwin.h"
#include "support/format.h"

namespace larkspan {

using kestle::Error;
using kestle::Result;

namespace {

constexpr const char* kObjcPath = "/usr/lib/libobjc.A.dylib";
constexpr const char* kAppKitPath = "/System/Library/Frameworks/AppKit.framework/AppKit";
constexpr const char* kCoreGraphicsPath =
    "/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics";
constexpr const char* kSystemPath = "/usr/lib/libSystem.B.dylib";

using kestle::cocoa::bind;
using kestle::cocoa::shape;

// registerName must already be bound. The runtime keeps one selector pointer per name for the
// whole process, so the pointers stored here can be compared by address with the selector a
// callback receives. Colons belong to the name, one for each argument; dropping one would give a
// different selector.
void registerSelectors(delayCocoaAPI& api) {
  delayCocoaSelectors& s = api.sel;
  auto reg = api.registerName;
  s.alloc = reg("alloc");
  s.retain = reg("retain");
  s.release = reg("release");
  s.initWithFrame = reg("initWithFrame:");
  s.bounds = reg("bounds");
  s.addSubview = reg("addSubview:");
  s.removeFromSuperview = reg("removeFromSuperview");
  s.makeFirstResponder = reg("makeFirstResponder:");
  s.acceptsFirstResponder = reg("acceptsFirstResponder");
  s.resignFirstResponder = reg("resignFirstResponder");
  s.acceptsFirstMouse = reg("acceptsFirstMouse:");
  s.window = reg("window");
  s.viewWillMoveToWindow = reg("viewWillMoveToWindow:");
  // This name is the editor's own, not AppKit's: createSurfaceClass adds the method behind it, and
  // the single colon matches the one object argument in the encoding given there.
  s.larkspanWindowResigned = reg("larkspanWindowResigned:");
  s.defaultCenter = reg("defaultCenter");
  s.addObserver = reg("addObserver:selector:name:object:");
  s.removeObserver = reg("removeObserver:");
  s.removeObserverNamed = reg("removeObserver:name:object:");
  s.modifierFlags = reg("modifierFlags");
  s.charactersIgnoringModifiers = reg("charactersIgnoringModifiers");
  s.length = reg("length");
  s.characterAtIndex = reg("characterAtIndex:");
  s.keyDown = reg("keyDown:");
  s.keyUp = reg("keyUp:");
  s.mouseDown = reg("mouseDown:");
  s.mouseDragged = reg("mouseDragged:");
  s.mouseUp = reg("mouseUp:");
  s.locationInWindow = reg("locationInWindow");
  s.convertPoint = reg("convertPoint:fromView:");
  s.isOpaque = reg("isOpaque");
  s.isFlipped = reg("isFlipped");
  s.drawRect = reg("drawRect:");
  s.setNeedsDisplay = reg("setNeedsDisplay:");
  s.currentContext = reg("currentContext");
  s.CGContext = reg("CGContext");
  s.fontWithName = reg("fontWithName:size:");
  s.systemFontOfSize = reg("systemFontOfSize:");
  s.blackColor = reg("blackColor");
  s.dictionary = reg("dictionary");
  s.setObject = reg("setObject:forKey:");
  s.stringWithUTF8String = reg("stringWithUTF8String:");
  s.sizeWithAttributes = reg("sizeWithAttributes:");
}

const Error errSurfaceClass = Error::New("could not create the Larkspan Cocoa surface class");
const Error errOverride = Error::New("could not override a Larkspan Cocoa surface method");
const Error errNotification =
    Error::New("could not register the Larkspan Cocoa focus notification");

// The surface class's methods live in this module's code, and the runtime keeps the class for
// the life of the process: the module must stay loaded from then on, whatever the host unloads.
void keepModuleLoaded() {
  // The address of this very function tells dladdr which loaded image holds it, so the pin falls
  // on the running copy. RTLD_NOLOAD then finds that image without loading another, and
  // RTLD_NODELETE keeps it in memory even after its other handles are closed.
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&keepModuleLoaded), &info) == 0 ||
      info.dli_fname == nullptr) {
    return;
  }
  // Not closed again: that would undo the pin.
  (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// The surface class: NSView with the editor's overrides, named after this module's copy of the
// surface registry so that two loaded copies of the module never share a class.
Error createSurfaceClass(delayCocoaAPI& api) {
  char name[64];
  // The prefix takes 22 characters and a 64-bit address at most 18 more, as in 0x7f…, so 64 bytes
  // hold the name with its terminator.
  std::snprintf(name, sizeof name, "KestleLarkspanSurface_%p", surfaceRegistryAddress());
  // The runtime returns null when the name is already taken, so a second class cannot be made from
  // the same copy of the module; loadDelayCocoa's single run keeps to that.
  void* cls = api.allocClass(api.base, name, 0);
  if (cls == nullptr) return errSurfaceClass;
  const delayCocoaSelectors& s = api.sel;
  // The cast to objcImp drops each function's signature, so every entry must take exactly what its
  // selector passes: acceptsFirstMouse: carries an argument and needs surfaceYesWith, while
  // isOpaque carries none. A plain NSView answers NO to isFlipped and acceptsFirstResponder, but
  // the picture counts y downwards from the top-left and the keys need a first responder.
  const struct {
    void* selector;
    objcImp imp;
  } overrides[] = {
      {s.drawRect, reinterpret_cast<objcImp>(surfaceDrawRect)},
      {s.isOpaque, reinterpret_cast<objcImp>(surfaceYes)},
      {s.isFlipped, reinterpret_cast<objcImp>(surfaceYes)},
      {s.acceptsFirstResponder, reinterpret_cast<objcImp>(surfaceYes)},
      {s.acceptsFirstMouse, reinterpret_cast<objcImp>(surfaceYesWith)},
      {s.resignFirstResponder, reinterpret_cast<objcImp>(surfaceResign)},
      {s.mouseDown, reinterpret_cast<objcImp>(surfacePointer)},
      {s.mouseDragged, reinterpret_cast<objcImp>(surfacePointer)},
      {s.mouseUp, reinterpret_cast<objcImp>(surfacePointer)},
      {s.keyDown, reinterpret_cast<objcImp>(surfaceKey)},
      {s.keyUp, reinterpret_cast<objcImp>(surfaceKey)},
      {s.viewWillMoveToWindow, reinterpret_cast<objcImp>(surfaceMoveToWindow)},
  };
  for (const auto& o : overrides) {
    // The type encoding is copied from NSView's own method, inherited ones included, so the
    // override is declared just as AppKit declares it. A selector NSView does not know yields no
    // encoding and fails the whole class.
    void* method = api.instanceMethod(api.base, o.selector);
    const char* types = method != nullptr ? api.methodTypes(method) : nullptr;
    if (types == nullptr || !api.addMethod(cls, o.selector, o.imp, types)) {
      // The class is not registered yet, so it can be disposed of whole, which also frees its
      // name.
      api.disposeClass(cls);
      return errOverride;
    }
  }
  // There is no NSView method to copy an encoding from, so it is spelled out: v for a void result,
  // @ for the receiver, : for the selector and @ for one object argument.
  if (!api.addMethod(cls, s.larkspanWindowResigned,
                     reinterpret_cast<objcImp>(surfaceWindowResigned), "v@:@")) {
    api.disposeClass(cls);
    return errNotification;
  }
  // The pin comes before registration, since from then on the runtime holds pointers into this
  // module's code.
  keepModuleLoaded();
  api.registerClass(cls);
  api.surface = cls;
  return Error();
}

Result<delayCocoaAPI> bindDelayCocoa() {
  using kestle::platform::openLibrary;
  using kestle::platform::Scope;
  auto objc = openLibrary(kObjcPath, Scope::Local);
  if (!objc) return objc.error();
  // AppKit has to be loaded before the class lookups below, because objc_getClass finds only
  // classes the runtime already knows.
  auto appkit = openLibrary(kAppKitPath, Scope::Local);
  if (!appkit) return appkit.error();
  auto cg = openLibrary(kCoreGraphicsPath, Scope::Local);
  if (!cg) return cg.error();
  auto system = openLibrary(kSystemPath, Scope::Local);
  if (!system) return system.error();

  delayCocoaAPI api{};
  // The message senders are bound once as bare addresses and given their typed signatures further
  // down.
  void *msgSend = nullptr, *msgSendStret = nullptr, *msgSendSuper = nullptr;
  // The whole list is evaluated before the loop looks at it, so every bind runs even after one has
  // failed; the error returned is the first in list order.
  for (Error err : {
           bind(*objc, "objc_getClass", api.getClass),
           bind(*objc, "sel_registerName", api.registerName),
           bind(*objc, "objc_autoreleasePoolPush", api.poolPush),
           bind(*objc, "objc_autoreleasePoolPop", api.poolPop),
           bind(*objc, "objc_allocateClassPair", api.allocClass),
           bind(*objc, "objc_registerClassPair", api.registerClass),
           bind(*objc, "objc_disposeClassPair", api.disposeClass),
           bind(*objc, "class_getInstanceMethod", api.instanceMethod),
           bind(*objc, "method_getTypeEncoding", api.methodTypes),
           bind(*objc, "class_addMethod", api.addMethod),
           bind(*objc, "objc_msgSendSuper", msgSendSuper),
           bind(*cg, "CGContextSetRGBFillColor", api.fillColor),
           bind(*cg, "CGContextFillRect", api.fillRect),
           bind(*cg, "CGContextSetRGBStrokeColor", api.strokeColor),
           bind(*cg, "CGContextStrokeRect", api.strokeRect),
           bind(*cg, "CGContextSetShouldAntialias", api.antialias),
           bind(*cg, "CGContextSaveGState", api.save),
           bind(*cg, "CGContextRestoreGState", api.restore),
           bind(*cg, "CGContextSetLineWidth", api.lineWidth),
           bind(*cg, "CGContextSetLineDash", api.lineDash),
           bind(*cg, "CGContextBeginPath", api.beginPath),
           bind(*cg, "CGContextStrokePath", api.strokePath),
           bind(*cg, "CGContextMoveToPoint", api.moveTo),
           bind(*cg, "CGContextAddLineToPoint", api.lineTo),
           bind(*objc, "objc_msgSend", msgSend),
           bind(*objc, "objc_msgSend_stret", msgSendStret),
           bind(*system, "mach_absolute_time", api.absoluteTime),
       }) {
    if (err) return err;
  }
  struct timebase {
    uint32_t numer, denom;
  } tb{};
  int (*timebaseInfo)(timebase*) = nullptr;
  if (Error err = bind(*system, "mach_timebase_info", timebaseInfo)) return err;
  // Without a usable ratio a tick counts as one nanosecond, which also keeps a zero denominator
  // out of nowNanoseconds.
  if (timebaseInfo(&tb) != 0 || tb.numer == 0 || tb.denom == 0) tb = {1, 1};
  api.timebaseNumer = tb.numer;
  api.timebaseDenom = tb.denom;

  // One address serves many signatures because objc_msgSend jumps to the method with the caller's
  // registers untouched. Each call must therefore go through a pointer typed exactly like the
  // method it reaches, and a new kind of message needs its own entry.
  shape(msgSendSuper, api.superBool);
  shape(msgSendSuper, api.superObject);
  shape(msgSend, api.send);
  shape(msgSend, api.sendWord);
  shape(msgSend, api.sendObject);
  shape(msgSend, api.sendTwoObjects);
  shape(msgSend, api.sendThreeObjects);
  shape(msgSend, api.addObserver);
  shape(msgSend, api.sendFlag);
  shape(msgSend, api.characterAt);
  shape(msgSend, api.sendText);
  shape(msgSend, api.initFrame);
  shape(msgSend, api.point);
  shape(msgSend, api.convertPoint);
  shape(msgSend, api.namedFont);
  shape(msgSend, api.systemFont);
  shape(msgSend, api.textSize);
  // A rectangle of four doubles is 32 bytes and is returned through memory, hence the separate
  // sender. Points and sizes are 16 bytes, come back in registers and use plain objc_msgSend
  // above.
  shape(msgSendStret, api.rect);

  const struct {
    const char* name;
    void** slot;
  } classes[] = {{"NSView", &api.base},
                 {"NSNotificationCenter", &api.NSNotificationCenter},
                 {"NSGraphicsContext", &api.NSGraphicsContext},
                 {"NSFont", &api.NSFont},
                 {"NSColor", &api.NSColor},
                 {"NSMutableDictionary", &api.NSMutableDictionary},
                 {"NSString", &api.NSString}};
  // A missing class stops the binding here; otherwise messages to it would go to nil and quietly
  // do nothing.
  for (const auto& c : classes) {
    *c.slot = api.getClass(c.name);
    if (*c.slot == nullptr) return kestle::errorf("Larkspan Cocoa bindings: class %s not found", c.name);
  }
  for (auto [name, slot] : {std::pair{"NSFontAttributeName", &api.fontKey},
                            std::pair{"NSForegroundColorAttributeName", &api.colorKey},
                            std::pair{"NSWindowDidResignKeyNotification", &api.resignNotice}}) {
    // Each symbol is a global variable holding an NSString pointer, so the lookup gives the
    // variable's address and one more load gets the string itself.
    auto symbol = kestle::platform::lookupSymbol(*appkit, name);
    if (!symbol) return symbol.error();
    *slot = *static_cast<void* const*>(*symbol);
  }
  // The order matters: createSurfaceClass reads the selectors, NSView in api.base and the bound
  // runtime functions, so it comes last. No later step can then fail and leave a registered class
  // behind.
  registerSelectors(api);
  if (Error err = createSurfaceClass(api)) return err;
  return api;
}

}  // namespace

int64_t delayCocoaAPI::nowNanoseconds() const {
  // Multiplying first keeps the fraction: with a ratio of 125/3, 24 ticks give 3000 / 3 = 1000 ns,
  // whereas dividing first would give 41 × 24 = 984. A 64-bit count times a 32-bit numerator needs
  // up to 96 bits, hence the 128-bit type.
  const unsigned __int128 ticks = absoluteTime();
  return static_cast<int64_t>(ticks * timebaseNumer / timebaseDenom);
}

Result<const delayCocoaAPI*> loadDelayCocoa() {
  static std::once_flag once;
  static delayCocoaAPI api;
  static Error failure;
  // Concurrent callers wait here until the first has finished, so api and failure can be read
  // afterwards without a lock; nothing writes to them again.
  std::call_once(once, [] {
    // An exception leaving the lambda would keep the flag unset and make the next call bind again.
    // Caught and stored, it becomes a lasting failure like any other.
    try {
      Result<delayCocoaAPI> bound = bindDelayCocoa();
      if (bound) {
        api = *bound;
      } else {
        failure = bound.error();
      }
    } catch (const std::exception& e) {
      failure = kestle::errorf("Larkspan Cocoa bindings: %v", e.what());
    }
  });
  if (failure) return failure;
  // The table is static, so the pointer stays valid after the call and each successful caller
  // shares the same one.
  return &api;
}

}  // namespace larkspan
