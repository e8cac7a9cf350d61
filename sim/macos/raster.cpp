// The coverage rasteriser of the simulated CoreGraphics: convex polygons, strokes with butt caps,
// miter joins and dashes, and painting through the clip. Layer: simulated platform.
#include "sim/macos/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kestle::sim {

namespace {

// Samples sit a hair off the exact centre, so a shape edge through a centre covers the pixel on
// its right or lower side only and neighbouring shapes never both take it.
constexpr double kNudge = 1.0 / 65536;
// The limit is the ratio of miter length to line width. A right-angle corner has a ratio of about
// 1.41 and keeps its point; sharper corners above 10 are cut to a bevel.
constexpr double kMiterLimit = 10;

// Twice the signed area of triangle abc. The sign tells on which side of the line a-b the point c
// lies, and zero means on it.
double cross(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct Piece {
  std::vector<Point> points;
  bool closed = false;
};

// Splits a subpath into the dashes that are drawn.
std::vector<Piece> dashPieces(const Subpath& subpath, const GState& state) {
  // A closed subpath is walked as an open line with its first point repeated, so the closing edge
  // is dashed too.
  std::vector<Point> pts = subpath.points;
  if (subpath.closed && pts.size() > 1) pts.push_back(pts.front());
  double period = 0;
  for (double d : state.dash) period += d;
  // A pattern that sums to zero would never use up any length, and a negative entry would step
  // backwards, so both are drawn solid.
  bool dashed = !state.dash.empty() && period > 0 &&
                std::all_of(state.dash.begin(), state.dash.end(), [](double d) { return d >= 0; });
  if (!dashed) return {Piece{subpath.points, subpath.closed}};

  size_t index = 0;
  double left = state.dash[0];
  double phase = std::fmod(state.dashPhase, period);
  if (phase < 0) phase += period;
  // Uses up the phase entry by entry. With dashes {4, 2} and phase 5, the first entry takes 4, the
  // remaining 1 falls in the gap, and drawing starts with the pen off and 1 left.
  while (phase > 0) {
    if (phase >= left) {
      phase -= left;
      index = (index + 1) % state.dash.size();
      left = state.dash[index];
    } else {
      left -= phase;
      phase = 0;
    }
  }
  std::vector<Piece> pieces;
  Piece current;
  bool on = index % 2 == 0;
  if (on && !pts.empty()) current.points.push_back(pts[0]);
  for (size_t i = 1; i < pts.size(); ++i) {
    Point a = pts[i - 1], b = pts[i];
    double length = std::hypot(b.x - a.x, b.y - a.y);
    double done = 0;
    // The strict comparison also skips zero-length segments, so the division by length below never
    // sees zero. With {4, 2} and a segment of 10, cuts fall at 4 and 6, and the last dash ends
    // exactly at the segment's end.
    while (length - done > left) {
      done += left;
      double t = done / length;
      Point cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      if (on) {
        current.points.push_back(cut);
        pieces.push_back(std::move(current));
        current = Piece{};
      } else {
        current.points.push_back(cut);
      }
      on = !on;
      index = (index + 1) % state.dash.size();
      left = state.dash[index];
    }
    // What is left of the entry carries over to the next segment, so a dash can bend round a
    // corner and get a join there.
    left -= length - done;
    if (on) current.points.push_back(b);
  }
  if (on && current.points.size() > 1) pieces.push_back(std::move(current));
  return pieces;
}

}  // namespace

void resetContext(CGContext& context, int width, int height, Rgba background) {
  context.width = width;
  context.height = height;
  context.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  for (size_t i = 0; i < context.pixels.size(); i += 4) {
    context.pixels[i] = background.r;
    context.pixels[i + 1] = background.g;
    context.pixels[i + 2] = background.b;
    context.pixels[i + 3] = background.a;
  }
  // The fresh state replaces the clip as well, so the clip has to be set after it.
  context.state = GState{};
  context.state.clip = Rect{{0, 0}, {double(width), double(height)}};
  context.saved.clear();
  context.path.clear();
}

Coverage::Coverage(const CGContext& context, bool antialias)
    : width_(context.width),
      height_(context.height),
      samples_(antialias ? 16 : 1),
      bits_(static_cast<size_t>(context.width) * context.height, 0) {}

// Ors the samples inside the polygon into the mask. Either winding works, but the polygon must be
// convex, since a sample counts only if it is on the inner side of every edge.
void Coverage::fillConvex(const std::vector<Point>& polygon) {
  if (polygon.size() < 3) return;
  double minX = polygon[0].x, maxX = minX, minY = polygon[0].y, maxY = minY;
  double area = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Point& p = polygon[i];
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    area += cross(polygon[0], p, polygon[(i + 1) % polygon.size()]);
  }
  if (std::abs(area) < 1e-12) return;
  // The bounding box is cut to the bitmap. A shape wholly outside leaves the range empty and the
  // loops do nothing.
  int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(width_ - 1, int(std::floor(maxX)));
  int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(height_ - 1, int(std::floor(maxY)));
  int grid = samples_ == 1 ? 1 : 4;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      uint16_t hits = 0;
      for (int s = 0; s < samples_; ++s) {
        // With 16 samples, s = 5 is column 1, row 1 of the 4 by 4 grid, so it sits at 0.375, 0.375
        // within the pixel, plus the nudge.
        Point sample{x + (s % grid + 0.5) / grid + kNudge, y + (s / grid + 0.5) / grid + kNudge};
        bool inside = true;
        for (size_t i = 0; i < polygon.size() && inside; ++i) {
          double c = cross(polygon[i], polygon[(i + 1) % polygon.size()], sample);
          inside = area > 0 ? c >= 0 : c <= 0;
        }
        if (inside) hits |= uint16_t(1u << s);
      }
      // Segments and joins of one stroke overlap. Since each sample is one bit, the overlap counts
      // once and a translucent stroke doesn't darken there.
      bits_[size_t(y) * width_ + x] |= hits;
    }
  }
}

void Coverage::fillPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Sets the low samples_ bits: 1 without anti-aliasing, 65535 with 16 samples.
  bits_[size_t(y) * width_ + x] = uint16_t((1u << samples_) - 1);
}

void Coverage::strokeSubpaths(const std::vector<Subpath>& subpaths, const GState& state) {
  double half = state.lineWidth / 2;
  if (half <= 0) return;
  for (const Subpath& subpath : subpaths) {
    for (const Piece& piece : dashPieces(subpath, state)) {
      std::vector<Point> pts;
      for (const Point& p : piece.points) {
        // Repeated points are dropped because direction() divides by the distance between
        // neighbours.
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
      }
      if (piece.closed && pts.size() > 2 && pts.front().x == pts.back().x &&
          pts.front().y == pts.back().y) {
        pts.pop_back();
      }
      size_t n = pts.size();
      if (n < 2) continue;
      size_t segments = piece.closed ? n : n - 1;
      auto direction = [&](size_t i) {
        Point a = pts[i % n], b = pts[(i + 1) % n];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        return Point{(b.x - a.x) / len, (b.y - a.y) / len};
      };
      for (size_t i = 0; i < segments; ++i) {
        Point a = pts[i], b = pts[(i + 1) % n], d = direction(i);
        // The normal scaled to half the width. A line from (0,0) to (10,0) of width 2 becomes a
        // rectangle with y from -1 to 1.
        Point off{-d.y * half, d.x * half};
        fillConvex({{a.x + off.x, a.y + off.y},
                    {b.x + off.x, b.y + off.y},
                    {b.x - off.x, b.y - off.y},
                    {a.x - off.x, a.y - off.y}});
      }
      // An open piece has joins only at its inner points; a closed one also has them at its first
      // and last.
      for (size_t j = piece.closed ? 0 : 1; j < (piece.closed ? n : n - 1); ++j) {
        Point p = pts[j];
        Point d1 = direction((j + n - 1) % n), d2 = direction(j);
        double turn = d1.x * d2.y - d1.y * d2.x;
        if (std::abs(turn) < 1e-12 && d1.x * d2.x + d1.y * d2.y > 0) continue;  // straight on
        // Picks the outer side of the corner, where the two segment rectangles leave a wedge open.
        // Going right and then down the bitmap, the normals become (0,-1) and (1,0), so the tip
        // lies up and to the right.
        double side = turn > 0 ? -1 : 1;
        Point n1{-d1.y * side, d1.x * side}, n2{-d2.y * side, d2.x * side};
        Point a{p.x + n1.x * half, p.y + n1.y * half}, b{p.x + n2.x * half, p.y + n2.y * half};
        double dot = n1.x * n2.x + n1.y * n2.y;
        if (1 + dot > 1e-12 && std::sqrt(2 / (1 + dot)) <= kMiterLimit) {
          double k = half / (1 + dot);
          Point tip{p.x + (n1.x + n2.x) * k, p.y + (n1.y + n2.y) * k};
          fillConvex({p, a, tip, b});
        } else {
          fillConvex({p, a, b});
        }
      }
    }
  }
}

// Blends source over destination. The context must have the size this mask was built for, as the
// loops run over the mask's size.
void Coverage::paint(CGContext& context, Color color) const {
  const Rect& clip = context.state.clip;
  auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
  double src[3] = {clamp(color.r), clamp(color.g), clamp(color.b)};
  double alpha = clamp(color.a);
  for (int y = 0; y < height_; ++y) {
    double cy = y + 0.5 + kNudge;
    // The clip takes or leaves whole pixels by their centre: a clip from 2 with height 3 admits
    // rows 2, 3 and 4.
    if (cy < clip.origin.y || cy >= clip.origin.y + clip.size.height) continue;
    for (int x = 0; x < width_; ++x) {
      uint16_t hits = bits_[size_t(y) * width_ + x];
      if (hits == 0) continue;
      double cx = x + 0.5 + kNudge;
      if (cx < clip.origin.x || cx >= clip.origin.x + clip.size.width) continue;
      // Coverage scales alpha: 8 of 16 samples of opaque black over 236 gives 118.
      double a = alpha * std::popcount(hits) / samples_;
      uint8_t* px = &context.pixels[(size_t(y) * context.width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        px[c] = uint8_t(std::lround(src[c] * 255 * a + px[c] * (1 - a)));
      }
      px[3] = uint8_t(std::lround(255 * a + px[3] * (1 - a)));
    }
  }
}

}  // namespace kestle::sim
