// The surface's drawRect:: the panel, the three sunken bars with raised arrow buttons and thumb,
// the chevrons, the dotted focus mark and the centred labels. Everything drawn comes from what
// the surface presented last. Effect layer (native surface); main thread.
#include <cmath>

#include "cocoa/text_line_darwin.h"
#include "plugins/larkspan/editor_scrollbars.h"
#include "plugins/larkspan/editor_surface_darwin.h"

namespace larkspan {

namespace {

struct rgb {
  int r, g, b;
};
constexpr rgb kPanel{245, 245, 245};
constexpr rgb kShadow{166, 166, 166};
constexpr rgb kHighlight{255, 255, 255};
constexpr rgb kButtonEdge{174, 174, 174};
constexpr rgb kButtonFace{254, 254, 254};
constexpr rgb kInk{0, 0, 0};

class painter {
 public:
  painter(const delayCocoaAPI* api, void* cg) : api_(api), cg_(cg) {}

  void fill(rgb c, double x, double y, double w, double h) {
    api_->fillColor(cg_, c.r / 255.0, c.g / 255.0, c.b / 255.0, 1);
    api_->fillRect(cg_, delayCocoaRect{x, y, w, h});
  }

  // A 17 × 17 square with cut corners: a one-point edge round a light face.
  void button(double o, double t) {
    fill(kButtonEdge, o + 2, t, 13, 17);
    fill(kButtonEdge, o, t + 2, 17, 13);
    fill(kButtonFace, o + 2, t + 1, 13, 15);
    fill(kButtonFace, o + 1, t + 2, 15, 13);
  }

  void chevron(double x0, double x1, double t) {
    api_->strokeColor(cg_, 0, 0, 0, 1);
    api_->lineWidth(cg_, 1);
    api_->beginPath(cg_);
    api_->moveTo(cg_, x0, t + 5.5);
    api_->lineTo(cg_, x1, t + 8.5);
    api_->lineTo(cg_, x0, t + 11.5);
    api_->strokePath(cg_);
  }

  void focusMark(double thumb, double t) {
    static const double dots[] = {1, 1};
    api_->strokeColor(cg_, kInk.r, kInk.g, kInk.b, 1);
    api_->lineWidth(cg_, 1);
    api_->lineDash(cg_, 0, dots, 2);
    api_->strokeRect(cg_, delayCocoaRect{thumb + 4.5, t + 4.5, 8, 8});
  }

 private:
  const delayCocoaAPI* api_;
  void* cg_;
};

void drawBar(painter& paint, double t, double thumb) {
  paint.fill(kShadow, 7, t - 1, 286, 1);
  paint.fill(kShadow, 7, t, 1, 17);
  paint.fill(kHighlight, 8, t + 17, 286, 1);
  paint.fill(kHighlight, 293, t, 1, 17);
  for (double o : {double(kBarLeft), double(kRightArrow), thumb}) paint.button(o, t);
  paint.chevron(17.5, 14.5, t);
  paint.chevron(283.5, 286.5, t);
}

void drawLabels(const delayCocoaSurface& surface) {
  const delayCocoaAPI* api = surface.api;
  const delayCocoaSelectors& s = api->sel;
  for (int i = 0; i < 3; ++i) {
    const std::string& label = surface.frame[i].label;
    void* text = api->sendText(api->NSString, s.stringWithUTF8String, label.c_str());
    const double width =
        text != nullptr ? api->textSize(text, s.sizeWithAttributes, surface.attributes).W : 0;
    const double x = std::round((kEditorWidth - width) * 0.5);
    kestle::cocoa::DrawTextLine(label, surface.attributes, x, barTops[i] + 24);
  }
}

}  // namespace

void surfaceDrawRect(void* self, void*, delayCocoaRect) {
  guardCallback([&] {
    std::shared_ptr<delayCocoaSurface> surface = findDelayCocoaSurface(self);
    if (!surface) return;
    const delayCocoaAPI* api = surface->api;
    const delayCocoaSelectors& s = api->sel;
    void* graphics = api->send(api->NSGraphicsContext, s.currentContext);
    void* cg = graphics != nullptr ? api->send(graphics, s.CGContext) : nullptr;
    if (cg == nullptr) return;
    delayCocoaPool pool(api);
    api->save(cg);
    api->antialias(cg, false);
    painter paint(api, cg);
    paint.fill(kPanel, 0, 0, kEditorWidth, kEditorHeight);
    for (int i = 0; i < 3; ++i) drawBar(paint, barTops[i], surface->thumbs[i]);
    const int f = surface->focus;
    if (f >= 0 && f < 3) paint.focusMark(surface->thumbs[f], barTops[f]);
    api->restore(cg);
    drawLabels(*surface);
  });
}

}  // namespace larkspan
