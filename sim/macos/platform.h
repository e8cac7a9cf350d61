// The simulated platform's C functions and data symbols, declared as a program written for the
// platform sees them (plain pointers for the platform's opaque types), for tests and tools that
// call the platform directly rather than through run-time binding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/macos/geometry.h"
#include "sim/macos/objc.h"

extern "C" {

// CoreGraphics
void CGContextSetRGBFillColor(void* context, double r, double g, double b, double a);
void CGContextSetRGBStrokeColor(void* context, double r, double g, double b, double a);
void CGContextFillRect(void* context, kestle::sim::Rect rect);
void CGContextStrokeRect(void* context, kestle::sim::Rect rect);
void CGContextSetShouldAntialias(void* context, bool on);
void CGContextSaveGState(void* context);
void CGContextRestoreGState(void* context);
void CGContextSetLineWidth(void* context, double width);
void CGContextSetLineDash(void* context, double phase, const double* lengths, size_t count);
void CGContextBeginPath(void* context);
void CGContextStrokePath(void* context);
void CGContextMoveToPoint(void* context, double x, double y);
void CGContextAddLineToPoint(void* context, double x, double y);

// AppKit functions and notification and attribute names
void NSRectFill(kestle::sim::Rect rect);
void NSRectClip(kestle::sim::Rect rect);
extern id const NSFontAttributeName;
extern id const NSForegroundColorAttributeName;
extern id const NSWindowDidResignKeyNotification;

// CoreText lines
id CTLineCreateWithAttributedString(id attributed);
double CTLineGetOffsetForStringIndex(id line, long index, double* secondary);
long CTLineGetStringIndexForPosition(id line, kestle::sim::Point position);

// CoreFoundation run-loop timers
struct CFRunLoopTimerContext {
  long version;
  void* info;
  const void* (*retain)(const void*);
  void (*release)(const void*);
  void* (*copyDescription)(const void*);
};
id CFRunLoopTimerCreate(void* allocator, double fireDate, double interval, unsigned long flags,
                        long order, void (*callout)(void* timer, void* info),
                        CFRunLoopTimerContext* context);
void CFRunLoopAddTimer(id runLoop, id timer, id mode);
void CFRunLoopTimerInvalidate(id timer);
void CFRelease(id object);
id CFRunLoopGetMain(void);
double CFAbsoluteTimeGetCurrent(void);
extern id const kCFRunLoopCommonModes;
extern id const kCFRunLoopDefaultMode;

// The system's monotonic clock (libSystem)
struct mach_timebase_info_data {
  uint32_t numer;
  uint32_t denom;
};
uint64_t mach_absolute_time(void);
int mach_timebase_info(mach_timebase_info_data* info);
}
