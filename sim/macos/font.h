// The sim's built-in bitmap font: 5 × 9 glyphs (7 rows above the baseline, 2 below) designed for
// 11 points and scaled for other sizes, with a fixed advance per font so measured widths are
// exact. Internal to the sim. Layer: simulated platform.
#pragma once

#include <array>
#include <cstdint>

namespace kestle::sim::font {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphRows = 9;
inline constexpr int kRowsAboveBaseline = 7;
inline constexpr double kDesignSize = 11;

// Rows top to bottom; bit 4 is the leftmost column.
using Glyph = std::array<uint8_t, kGlyphRows>;
const Glyph& glyph(char32_t character);

// Advance per character: Tahoma 6/11 of the size, the system font 7/11.
inline double advance(double pointSize, bool system) {
  return pointSize * (system ? 7 : 6) / kDesignSize;
}
inline double ascent(double pointSize) {
  return pointSize * 9 / kDesignSize;
}
inline double descent(double pointSize) {
  return pointSize * 3 / kDesignSize;
}

}  // namespace kestle::sim::font
