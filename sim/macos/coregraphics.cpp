// Simulated CoreGraphics: the CGContext drawing functions the editor calls, over the raster.
// Layer: simulated platform.
#include <algorithm>
#include <utility>

#include "sim/macos/objc.h"
#include "sim/macos/raster.h"

using kestle::sim::CGContext;
using kestle::sim::Color;
using kestle::sim::Coverage;
using kestle::sim::Point;
using kestle::sim::Rect;
using kestle::sim::Subpath;

namespace {

// CoreGraphics clamps colour components to 0 … 1.
Color clamped(double r, double g, double b, double a) {
  auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
  return Color{unit(r), unit(g), unit(b), unit(a)};
}

// All four corners are transformed separately and listed in order around the edge, so the outline
// also holds under rotation. The path is closed, which gives a stroke its fourth side.
Subpath rectPath(const CGContext& c, Rect r) {
  const auto& m = c.state.ctm;
  double x0 = r.origin.x, y0 = r.origin.y, x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  return Subpath{{m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x1, y1}), m.apply({x0, y1})},
                 true};
}

}  // namespace

extern "C" {

KESTLE_SIM_EXPORT void CGContextSetRGBFillColor(CGContext* c, double r, double g, double b,
                                                double a) {
  if (c != nullptr) c->state.fill = clamped(r, g, b, a);
}

KESTLE_SIM_EXPORT void CGContextSetRGBStrokeColor(CGContext* c, double r, double g, double b,
                                                  double a) {
  if (c != nullptr) c->state.stroke = clamped(r, g, b, a);
}

KESTLE_SIM_EXPORT void CGContextFillRect(CGContext* c, Rect r) {
  if (c == nullptr) return;
  // Shapes are first gathered as coverage and then painted in one colour. Filling and stroking
  // differ only in how the coverage is built and which colour is used.
  Coverage cover(*c, c->state.antialias);
  cover.fillConvex(rectPath(*c, r).points);
  cover.paint(*c, c->state.fill);
}

KESTLE_SIM_EXPORT void CGContextStrokeRect(CGContext* c, Rect r) {
  if (c == nullptr) return;
  Coverage cover(*c, c->state.antialias);
  cover.strokeSubpaths({rectPath(*c, r)}, c->state);
  cover.paint(*c, c->state.stroke);
}

KESTLE_SIM_EXPORT void CGContextSetShouldAntialias(CGContext* c, bool on) {
  if (c != nullptr) c->state.antialias = on;
}

KESTLE_SIM_EXPORT void CGContextSaveGState(CGContext* c) {
  // Copies the whole state: transform, clip, colours, antialiasing and line settings. The current
  // path is not part of it, so saving and restoring leave the path as it is.
  if (c != nullptr) c->saved.push_back(c->state);
}

KESTLE_SIM_EXPORT void CGContextRestoreGState(CGContext* c) {
  // A restore without a matching save is ignored and keeps the current state.
  if (c == nullptr || c->saved.empty()) return;
  c->state = std::move(c->saved.back());
  c->saved.pop_back();
}

KESTLE_SIM_EXPORT void CGContextSetLineWidth(CGContext* c, double width) {
  if (c != nullptr) c->state.lineWidth = width;
}

KESTLE_SIM_EXPORT void CGContextSetLineDash(CGContext* c, double phase, const double* lengths,
                                            size_t count) {
  if (c == nullptr) return;
  c->state.dashPhase = phase;
  // The lengths are copied, so the caller's array may go away after the call. A null array, like a
  // count of 0, leaves the pattern empty.
  c->state.dash.assign(lengths, lengths != nullptr ? lengths + count : lengths);
}

KESTLE_SIM_EXPORT void CGContextBeginPath(CGContext* c) {
  if (c != nullptr) c->path.clear();
}

KESTLE_SIM_EXPORT void CGContextMoveToPoint(CGContext* c, double x, double y) {
  // Points are stored already transformed, so a later change of the transform does not move them.
  // Each call opens a new subpath, and earlier ones stay until the path is stroked or cleared.
  if (c != nullptr) c->path.push_back(Subpath{{c->state.ctm.apply({x, y})}, false});
}

KESTLE_SIM_EXPORT void CGContextAddLineToPoint(CGContext* c, double x, double y) {
  if (c == nullptr) return;
  if (c->path.empty()) c->path.push_back(Subpath{});  // no current point: the line starts here
  c->path.back().points.push_back(c->state.ctm.apply({x, y}));
}

// Width, dash and colour are read now, not when the points were added. The path is used up: a
// second stroke without new points has nothing to draw.
KESTLE_SIM_EXPORT void CGContextStrokePath(CGContext* c) {
  if (c == nullptr) return;
  Coverage cover(*c, c->state.antialias);
  cover.strokeSubpaths(c->path, c->state);
  cover.paint(*c, c->state.stroke);
  c->path.clear();
}

}  // extern "C"
