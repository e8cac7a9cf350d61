// The surface's drawRect: and the CoreGraphics canvas it paints the picture with. Everything drawn
// comes from what the surface presented last. Effect layer (native surface); main thread.
#include "plugins/larkspan/editor_drawing_darwin.h"

#include <string>

#include "cocoa/text_line_darwin.h"
#include "plugins/larkspan/editor_surface_darwin.h"

namespace larkspan {

void delayCocoaCanvas::beginShapes() {
  // The saved state covers colours, line width and dash as well as anti-aliasing, so every
  // beginShapes needs its endShapes.
  api_->save(cg_);
  api_->antialias(cg_, false);
}

void delayCocoaCanvas::endShapes() {
  api_->restore(cg_);
}

void delayCocoaCanvas::fillRect(rgb c, canvasRect r) {
  api_->fillColor(cg_, unitChannel(c.r), unitChannel(c.g), unitChannel(c.b), 1);
  api_->fillRect(cg_, delayCocoaRect{r.x, r.y, r.w, r.h});
}

void delayCocoaCanvas::strokePath(rgb c, std::span<const canvasPoint> points) {
  // Both points[0] and subspan(1) are undefined on an empty span.
  if (points.empty()) return;
  api_->strokeColor(cg_, unitChannel(c.r), unitChannel(c.g), unitChannel(c.b), 1);
  api_->lineWidth(cg_, 1);
  api_->beginPath(cg_);
  api_->moveTo(cg_, points[0].x, points[0].y);
  for (const canvasPoint& p : points.subspan(1)) api_->lineTo(cg_, p.x, p.y);
  api_->strokePath(cg_);
}

void delayCocoaCanvas::strokeDottedRect(rgb c, canvasRect r) {
  static const double dots[] = {1, 1};
  api_->strokeColor(cg_, unitChannel(c.r), unitChannel(c.g), unitChannel(c.b), 1);
  api_->lineWidth(cg_, 1);
  // The dash stays in the context until endShapes restores it; a strokePath before that would come
  // out dotted too.
  api_->lineDash(cg_, 0, dots, 2);
  api_->strokeRect(cg_, delayCocoaRect{r.x, r.y, r.w, r.h});
}

double delayCocoaCanvas::textWidth(std::string_view text) {
  // A string_view need not end in a zero byte, which stringWithUTF8String: relies on, hence the
  // copy. It returns nil for malformed UTF-8, and the width is then 0. The string is autoreleased,
  // so callers need a pool in place.
  const std::string line(text);
  void* string = api_->sendText(api_->NSString, api_->sel.stringWithUTF8String, line.c_str());
  return string != nullptr ? api_->textSize(string, api_->sel.sizeWithAttributes, attributes_).W
                           : 0;
}

void delayCocoaCanvas::drawText(std::string_view text, double x, double top) {
  kestle::cocoa::DrawTextLine(text, attributes_, x, top);
}

// The dirty rectangle is ignored and the whole editor repainted. The shared pointer keeps the
// surface alive throughout the paint; a view without a surface, or a missing graphics context,
// paints nothing.
void surfaceDrawRect(void* self, void*, delayCocoaRect) {
  guardCallback([&] {
    std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self);
    if (!surface) return;
    const delayCocoaAPI* api = surface->api;
    const delayCocoaSelectors& s = api->sel;
    void* graphics = api->send(api->NSGraphicsContext, s.currentContext);
    void* cg = graphics != nullptr ? api->send(graphics, s.CGContext) : nullptr;
    if (cg == nullptr) return;
    // This pool releases the strings made by textWidth as soon as the paint ends.
    delayCocoaPool pool(api);
    delayCocoaCanvas canvas(api, cg, surface->attributes);
    drawEditor(canvas, surface->shown());
  });
}

}  // namespace larkspan
