// The platform's geometry and colour records, declared by the sim itself: points, sizes and
// rectangles of doubles (the layout of CGPoint, CGSize, CGRect and their NS twins), and an 8-bit
// RGBA pixel. Layer: simulated platform.
#pragma once

#include <cstdint>

namespace kestle::sim {

struct Point {
  double x = 0, y = 0;
};
struct Size {
  double width = 0, height = 0;
};
struct Rect {
  Point origin;
  Size size;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

}  // namespace kestle::sim
