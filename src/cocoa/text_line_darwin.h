// The text line: one line of text drawn with an attribute dictionary so that the given y is the
// top of the line (in a flipped view). Layer: native view toolkit.
#pragma once

#include <string_view>

#include "cocoa/text_paint_darwin.h"
#include "support/result.h"

namespace kestle::cocoa {

struct textLineAPI {
  const textPaintAPI* paint;
  // -[NSString drawWithRect:options:attributes:]
  void (*textLineDraw)(void* string, void* selector, Rect rect, uint64_t options, void* attributes);
  // -[NSLayoutManager defaultBaselineOffsetForFont:]
  double (*textLineMetric)(void* object, void* selector, void* argument);
  void* (*sendObjectObject)(void* object, void* selector, void* argument);  // objectForKey:
  void (*sendLong)(void* object, void* selector, long value);
  void (*sendBool)(void* object, void* selector, objcBool value);  // setUsesFontLeading:
  void* textLineLayout;  // the shared NSLayoutManager, never released
};

// The binding, made on first use; its error (or the text-painting one) is final and logged
// once. Any thread.
Result<const textLineAPI*> loadTextLine();

// Draws the UTF-8 text with its top-left corner at (x, y); nothing when the binding failed.
// Main thread (inside drawing).
void DrawTextLine(std::string_view text, void* attributes, double x, double y);

}  // namespace kestle::cocoa
