// The text-line binding and DrawTextLine. Layer: native view toolkit.
#include "cocoa/text_line_darwin.h"

#include <exception>
#include <mutex>

#include "cocoa/binding_darwin.h"
#include "support/format.h"
#include "support/log.h"

namespace kestle::cocoa {

namespace {

constexpr uint64_t kUTF8Encoding = 4;
constexpr long kTypesetterBehavior_10_4 = 4;

// The text-paint binding comes first: it supplies the runtime table, and it has loaded AppKit,
// without which the NSLayoutManager lookup below would find nothing.
Result<textLineAPI> bindTextLine() {
  auto paint = loadTextPaint();
  if (!paint) return paint.error();
  textLineAPI api{};
  api.paint = *paint;
  const runtimeAPI* rt = api.paint->runtime;
  auto objc = platform::openLibrary(kObjcPath, platform::Scope::Global);
  if (!objc) return objc.error();
  shape(rt->msgSend, api.textLineDraw);
  shape(rt->msgSend, api.textLineMetric);
  shape(rt->msgSend, api.sendObjectObject);
  shape(rt->msgSend, api.sendLong);
  shape(rt->msgSend, api.sendBool);

  void* layoutClass = rt->getClass("NSLayoutManager");
  if (layoutClass == nullptr) return errorf("cocoa: class %s not found", "NSLayoutManager");
  void* layout = rt->send(rt->send(layoutClass, rt->sel.alloc), rt->sel.init);
  // Both settings are made before the layout manager is shared, so each baseline query in
  // DrawTextLine measures under the same rules.
  api.sendLong(layout, rt->sel.setTypesetterBehavior, kTypesetterBehavior_10_4);
  api.sendBool(layout, rt->sel.setUsesFontLeading, 0);
  api.textLineLayout = layout;
  return api;
}

}  // namespace

Result<const textLineAPI*> loadTextLine() {
  static std::once_flag once;
  static textLineAPI api;
  static Error failure;
  std::call_once(once, [] {
    try {
      Result<textLineAPI> bound = bindTextLine();
      if (bound) {
        api = *bound;
      } else {
        failure = bound.error();
      }
    } catch (const std::exception& e) {
      failure = errorf("cocoa: loading line drawing: %v", e.what());
    }
    // Logged inside the once block: each later DrawTextLine gets the same failure back but adds no
    // further log line.
    if (failure) logWithTime(failure.message());
  });
  if (failure) return failure;
  return &api;
}

void DrawTextLine(std::string_view text, void* attributes, double x, double y) {
  auto bound = loadTextLine();
  if (!bound) return;
  const textLineAPI* api = *bound;
  const textPaintAPI* paint = api->paint;
  const runtimeAPI* rt = paint->runtime;
  // The length is passed with the bytes, so text needs no terminating zero.
  void* string =
      paint->initWithBytes(rt->send(paint->NSString, rt->sel.alloc), rt->sel.initWithBytes,
                           text.data(), text.size(), kUTF8Encoding);
  // Bytes that are not valid UTF-8 give a null string, and the line is then skipped. Nothing is
  // left to release, since a failed init has already disposed of the allocated object.
  if (string == nullptr) return;
  void* font = api->sendObjectObject(attributes, rt->sel.objectForKey, paint->fontKey);
  // Drawing wants a baseline while the caller gives the line's top, so the font's offset is added.
  // With y = 10 and an offset of 12, the baseline lands at 22.
  double baseline =
      api->textLineMetric(api->textLineLayout, rt->sel.defaultBaselineOffsetForFont, font);
  // With no options the rectangle's origin is the baseline origin of the line.
  api->textLineDraw(string, rt->sel.drawWithRect, Rect{x, y + baseline, 0, 0}, 0, attributes);
  // Balances the alloc above. The font came from objectForKey: and is only borrowed, so it is not
  // released.
  rt->send(string, rt->sel.release);
}

}  // namespace kestle::cocoa
