// The simulated dynamic loader's table of libraries and the three loader functions over it.
// Layer: simulated platform.
#include "sim/macos/dyld.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/macos/platform.h"

namespace {

// Answers library opens, symbol look-ups and error queries from a fixed table that pairs exact
// paths with the addresses of functions and constants linked into the process. A handle is the
// address of a table entry, so a library must be opened first and its handle passed to the
// look-up, which searches that one entry. Both report failure by returning null and leaving a
// message for the error query. The message is kept per thread; the table is shared and does not
// change once built.
struct Symbol {
  const char* name;
  void* address;
};

struct Library {
  const char* path;
  std::vector<Symbol> symbols;
};

template <class F>
void* address(F* function) {
  return reinterpret_cast<void*>(function);
}
// For a constant the table holds the address of the variable, not the object in it, so whoever
// looks up NSFontAttributeName must read through the result once to get the id. Being a
// non-template, this overload wins over the one above for id pointers.
void* address(id const* data) {
  return const_cast<id*>(data);
}

// Which real library defines what: a symbol asked of any other library is not found there.
const std::vector<Library>& libraries() {
  // Built on first use and never freed, so handles stay usable even while static objects are being
  // destroyed. The vector must not grow afterwards, because handles point at its elements.
  static const std::vector<Library>* table = new std::vector<Library>{
      {"/usr/lib/libobjc.A.dylib",
       {{"objc_getClass", address(objc_getClass)},
        {"objc_lookUpClass", address(objc_lookUpClass)},
        {"sel_registerName", address(sel_registerName)},
        {"sel_getName", address(sel_getName)},
        {"objc_allocateClassPair", address(objc_allocateClassPair)},
        {"objc_registerClassPair", address(objc_registerClassPair)},
        {"objc_disposeClassPair", address(objc_disposeClassPair)},
        {"class_addMethod", address(class_addMethod)},
        {"class_getInstanceMethod", address(class_getInstanceMethod)},
        {"method_getTypeEncoding", address(method_getTypeEncoding)},
        {"method_getImplementation", address(method_getImplementation)},
        {"class_getName", address(class_getName)},
        {"class_getSuperclass", address(class_getSuperclass)},
        {"objc_autoreleasePoolPush", address(objc_autoreleasePoolPush)},
        {"objc_autoreleasePoolPop", address(objc_autoreleasePoolPop)},
        {"objc_msgSend", address(objc_msgSend)},
        {"objc_msgSend_stret", address(objc_msgSend_stret)},
        {"objc_msgSendSuper", address(objc_msgSendSuper)}}},
      {"/usr/lib/libSystem.B.dylib",
       {{"mach_absolute_time", address(mach_absolute_time)},
        {"mach_timebase_info", address(mach_timebase_info)}}},
      {"/System/Library/Frameworks/AppKit.framework/AppKit",
       {{"NSRectFill", address(NSRectFill)},
        {"NSRectClip", address(NSRectClip)},
        {"NSFontAttributeName", address(&NSFontAttributeName)},
        {"NSForegroundColorAttributeName", address(&NSForegroundColorAttributeName)},
        {"NSWindowDidResignKeyNotification", address(&NSWindowDidResignKeyNotification)}}},
      {"/System/Library/Frameworks/CoreGraphics.framework/CoreGraphics",
       {{"CGContextSetRGBFillColor", address(CGContextSetRGBFillColor)},
        {"CGContextSetRGBStrokeColor", address(CGContextSetRGBStrokeColor)},
        {"CGContextFillRect", address(CGContextFillRect)},
        {"CGContextStrokeRect", address(CGContextStrokeRect)},
        {"CGContextSetShouldAntialias", address(CGContextSetShouldAntialias)},
        {"CGContextSaveGState", address(CGContextSaveGState)},
        {"CGContextRestoreGState", address(CGContextRestoreGState)},
        {"CGContextSetLineWidth", address(CGContextSetLineWidth)},
        {"CGContextSetLineDash", address(CGContextSetLineDash)},
        {"CGContextBeginPath", address(CGContextBeginPath)},
        {"CGContextStrokePath", address(CGContextStrokePath)},
        {"CGContextMoveToPoint", address(CGContextMoveToPoint)},
        {"CGContextAddLineToPoint", address(CGContextAddLineToPoint)}}},
      {"/System/Library/Frameworks/CoreText.framework/CoreText",
       {{"CTLineCreateWithAttributedString", address(CTLineCreateWithAttributedString)},
        {"CTLineGetOffsetForStringIndex", address(CTLineGetOffsetForStringIndex)},
        {"CTLineGetStringIndexForPosition", address(CTLineGetStringIndexForPosition)}}},
      {"/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation",
       {{"CFRunLoopTimerCreate", address(CFRunLoopTimerCreate)},
        {"CFAbsoluteTimeGetCurrent", address(CFAbsoluteTimeGetCurrent)},
        {"CFRunLoopGetMain", address(CFRunLoopGetMain)},
        {"CFRunLoopAddTimer", address(CFRunLoopAddTimer)},
        {"CFRunLoopTimerInvalidate", address(CFRunLoopTimerInvalidate)},
        {"CFRelease", address(CFRelease)},
        {"kCFRunLoopCommonModes", address(&kCFRunLoopCommonModes)},
        {"kCFRunLoopDefaultMode", address(&kCFRunLoopDefaultMode)}}},
  };
  return *table;
}

thread_local std::string lastError;
// The pending state has a flag of its own because the text must outlive the read that clears the
// failure.
thread_local bool failed = false;

void* fail(std::string message) {
  lastError = std::move(message);
  failed = true;
  return nullptr;
}

}  // namespace

extern "C" {

void* kestle_sim_dlopen(const char* path, int /*mode*/) {
  if (path == nullptr) return fail("dlopen(NULL): the main program is not a system library");
  for (const Library& library : libraries()) {
    // Whole paths are compared, so a short name or another spelling of the same library fails.
    // Opening a path twice gives the same handle, and nothing is counted.
    if (std::strcmp(library.path, path) == 0) return const_cast<Library*>(&library);
  }
  return fail(std::string("dlopen(") + path + "): tried: '" + path + "' (no such file)");
}

void* kestle_sim_dlsym(void* handle, const char* name) {
  char handleText[32];
  std::snprintf(handleText, sizeof handleText, "%p", handle);
  std::string call = std::string("dlsym(") + handleText + ", " + (name ? name : "NULL") + ")";
  const Library* library = nullptr;
  for (const Library& l : libraries()) {
    // The handle is only compared with the entries' addresses, so a null or stale one ends in an
    // error message and is not dereferenced.
    if (&l == handle) library = &l;
  }
  if (library == nullptr) return fail(call + ": invalid handle");
  if (name != nullptr) {
    for (const Symbol& s : library->symbols) {
      if (std::strcmp(s.name, name) == 0) return s.address;
    }
  }
  // Asking the AppKit entry for CFRelease ends here, though the CoreFoundation entry has it. A
  // null name ends here too.
  return fail(call + ": symbol not found");
}

const char* kestle_sim_dlerror(void) {
  // A successful open or look-up does not clear an earlier failure, so a non-null answer says
  // nothing about the latest call. The returned pointer is into this thread's string and holds
  // until the next failure on the thread.
  if (!failed) return nullptr;
  failed = false;
  return lastError.c_str();
}

}  // extern "C"
