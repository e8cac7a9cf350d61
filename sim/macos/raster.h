// The CoreGraphics raster inside the sim: the context record (an RGBA bitmap with its graphics
// state and current path) and the coverage rasteriser that fills, strokes and text share.
// Pixels are covered by sample points (one at the pixel centre with anti-aliasing off, sixteen
// with it on), so axis-aligned shapes on whole or half points give exact pixels.
// Internal to the sim. Layer: simulated platform.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/macos/geometry.h"

namespace kestle::sim {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

// User space to device pixels (y down): device = (tx + x, ty + sy * y); sy is 1 or -1.
struct Transform {
  double tx = 0, ty = 0, sy = 1;
  Point apply(Point p) const { return Point{tx + p.x, ty + sy * p.y}; }
};

struct GState {
  Transform ctm;
  Rect clip;  // device space
  Color fill{0, 0, 0, 1};
  Color stroke{0, 0, 0, 1};
  double lineWidth = 1;
  std::vector<double> dash;
  double dashPhase = 0;
  bool antialias = true;
};

struct Subpath {
  std::vector<Point> points;  // device space
  bool closed = false;
};

struct CGContext {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA rows, top row first
  GState state;
  std::vector<GState> saved;
  std::vector<Subpath> path;
};

// A context of the given size, filled with the colour, whole bitmap as clip.
void resetContext(CGContext& context, int width, int height, Rgba background);

// Which samples of each pixel a shape covers.
class Coverage {
 public:
  Coverage(const CGContext& context, bool antialias);
  void fillConvex(const std::vector<Point>& polygon);
  void fillPixel(int x, int y);  // whole pixel, for bitmap glyphs
  void strokeSubpaths(const std::vector<Subpath>& subpaths, const GState& state);
  // Blends the colour into the context wherever covered, inside the clip.
  void paint(CGContext& context, Color color) const;

 private:
  int width_, height_;
  int samples_;
  std::vector<uint16_t> bits_;
};

}  // namespace kestle::sim
