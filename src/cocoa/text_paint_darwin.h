// The toolkit's text-painting binding: the text classes, the attribute keys and the AppKit,
// CoreText and CoreFoundation text functions, bound once per process after the runtime binding.
// The text line uses only part of it, but a failure anywhere disables text lines.
// Layer: native view toolkit (platform binding).
#pragma once

#include "cocoa/runtime_darwin.h"
#include "support/result.h"

namespace kestle::cocoa {

struct textPaintAPI {
  const runtimeAPI* runtime;
  void *NSString, *NSMutableAttributedString, *NSMutableDictionary, *NSFont, *NSColor,
      *NSGraphicsContext;
  void* fontKey;   // the value of NSFontAttributeName
  void* colorKey;  // the value of NSForegroundColorAttributeName
  // [[NSString alloc] initWithBytes:length:encoding:]
  void* (*initWithBytes)(void* object, void* selector, const void* bytes, uint64_t length,
                         uint64_t encoding);
  void (*rectFill)(Rect rect);
  void (*rectClip)(Rect rect);
  void* (*lineCreate)(void* attributedString);
  double (*lineOffsetForIndex)(void* line, long index, double* secondary);
  long (*lineIndexForPosition)(void* line, Point position);
  void (*release)(void* object);  // CFRelease
};

// The binding, made on first use; its error (or the runtime binding's) is final. Any thread.
Result<const textPaintAPI*> loadTextPaint();

}  // namespace kestle::cocoa
