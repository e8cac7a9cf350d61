// Checks of the editor's picture that every surface must pass pixel for pixel: the raised
// buttons, the sunken bars and the chevrons. They read any image with pixel(x, y), against the
// picture's colours in that image's own pixel type.
#pragma once

#include <gtest/gtest.h>

namespace editorpicture {

template <class Colour>
struct palette {
  Colour panel, shadow, highlight, edge, face, ink;
};

// The 17 × 17 raised square at (x, top): a one-pixel edge round the face, its corners cut (the
// 2 × 2 corner blocks belong to what lies beneath).
template <class Image, class Colour>
void expectButton(const Image& b, const palette<Colour>& c, int x, int top, const char* what) {
  SCOPED_TRACE(what);
  for (int dy = 0; dy < 17; ++dy) {
    for (int dx = 0; dx < 17; ++dx) {
      const bool corner = (dx < 2 || dx > 14) && (dy < 2 || dy > 14);
      const bool ring = dx == 0 || dx == 16 || dy == 0 || dy == 16;
      const Colour got = b.pixel(x + dx, top + dy);
      if (corner) {
        EXPECT_NE(got, c.edge) << dx << "," << dy;
        EXPECT_NE(got, c.face) << dx << "," << dy;
      } else if (ring) {
        EXPECT_EQ(got, c.edge) << dx << "," << dy;
      } else if (got != c.ink) {  // chevrons and the focus mark lie on the face
        EXPECT_EQ(got, c.face) << dx << "," << dy;
      }
    }
  }
}

// The bar whose top is t: shadow above and to the left, highlight below and to the right, panel
// beyond, and the two arrow buttons at its ends.
template <class Image, class Colour>
void expectSunkenBar(const Image& b, const palette<Colour>& c, int t) {
  SCOPED_TRACE(t);
  EXPECT_EQ(b.pixel(6, t - 1), c.panel);
  EXPECT_EQ(b.pixel(7, t - 1), c.shadow);
  EXPECT_EQ(b.pixel(292, t - 1), c.shadow);
  EXPECT_EQ(b.pixel(293, t - 1), c.panel);
  EXPECT_EQ(b.pixel(7, t), c.shadow);
  EXPECT_EQ(b.pixel(7, t + 16), c.shadow);
  EXPECT_EQ(b.pixel(7, t + 17), c.panel);
  EXPECT_EQ(b.pixel(8, t + 17), c.highlight);
  EXPECT_EQ(b.pixel(293, t + 17), c.highlight);
  EXPECT_EQ(b.pixel(294, t + 17), c.panel);
  EXPECT_EQ(b.pixel(293, t), c.highlight);
  expectButton(b, c, 8, t, "left arrow");
  expectButton(b, c, 276, t, "right arrow");
}

// The chevrons of the bar whose top is t point outwards: on the left from (17, t+5) to the tip
// (14, t+8) and back towards (17, t+11), on the right mirrored; the face shows beyond the tips and
// open ends. (Whether the pixel at a line's very end is inked is the rasteriser's business.)
template <class Image, class Colour>
void expectChevrons(const Image& b, const palette<Colour>& c, int t) {
  SCOPED_TRACE(t);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(b.pixel(17 - k, t + 5 + k), c.ink) << k;
    EXPECT_EQ(b.pixel(17 - k, t + 11 - k), c.ink) << k;
    EXPECT_EQ(b.pixel(283 + k, t + 5 + k), c.ink) << k;
    EXPECT_EQ(b.pixel(283 + k, t + 11 - k), c.ink) << k;
  }
  EXPECT_EQ(b.pixel(18, t + 8), c.face);
  EXPECT_EQ(b.pixel(13, t + 8), c.face);
  EXPECT_EQ(b.pixel(282, t + 8), c.face);
  EXPECT_EQ(b.pixel(287, t + 8), c.face);
}

}  // namespace editorpicture
