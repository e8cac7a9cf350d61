// The editor's picture on the simulated platform, pixel by pixel: panel, sunken bars, buttons with
// cut corners, thumbs where the positions put them, chevrons, the dotted focus mark and the
// centred labels. The pictures are also written as PNG files for people to look at.
#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "picture_checks.h"
#include "plugins/larkspan/editor_drawing_darwin.h"
#include "sim/macos/raster.h"

namespace larkspan {
namespace {

const sim::Rgba kPanel{245, 245, 245, 255}, kShadow{166, 166, 166, 255},
    kHighlight{255, 255, 255, 255}, kEdge{174, 174, 174, 255}, kFace{254, 254, 254, 255},
    kInk{0, 0, 0, 255};
const editorpicture::palette<sim::Rgba> kColours{kPanel, kShadow, kHighlight, kEdge, kFace, kInk};

void expectButton(const sim::Bitmap& b, int x, int top, const char* what) {
  editorpicture::expectButton(b, kColours, x, top, what);
}

void save(const sim::Bitmap& b, const std::string& name) {
  ASSERT_FALSE(sim::writePng(b, std::string(KESTLE_TEST_OUTPUT_DIR) + "/" + name + ".png"));
}

// The leftmost column and the top row of ink in the band of rows.
std::pair<int, int> inkCorner(const sim::Bitmap& b, int y0, int y1) {
  int left = b.width, top = b.height;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (b.pixel(x, y) == kInk) {
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
  }
  return {left, top};
}

using DrawingTest = EditorTest;

TEST_F(DrawingTest, AFreshEditorShowsThreeSunkenBarsWithButtonsThumbsAndLabels) {
  run(20);
  sim::Bitmap b = render();
  save(b, "editor_fresh");
  EXPECT_EQ(b.pixel(0, 0), kPanel);
  EXPECT_EQ(b.pixel(300, 145), kPanel);
  EXPECT_EQ(b.pixel(150, 16), kPanel);  // the track
  for (int t : barTops) editorpicture::expectSunkenBar(b, kColours, t);
  // Delay at its default (position 10000, offset 23), dry and wet at their fixed readouts.
  expectButton(b, 48, 8, "delay thumb");
  EXPECT_EQ(b.pixel(47, 16), kPanel);
  EXPECT_EQ(b.pixel(65, 16), kPanel);
  expectButton(b, 25, 53, "dry thumb");
  EXPECT_EQ(b.pixel(42, 61), kPanel);
  expectButton(b, 259, 101, "wet thumb");
  EXPECT_EQ(b.pixel(258, 109), kPanel);
  // No focus, no dotted mark: the thumbs' faces are clean.
  for (int y = 12; y < 22; ++y) {
    for (int x = 52; x < 62; ++x) ASSERT_EQ(b.pixel(x, y), kFace) << x << "," << y;
  }
}

TEST_F(DrawingTest, ChevronsPointOutwardsOnEveryArrowButton) {
  run(20);
  sim::Bitmap b = render();
  for (int t : barTops) {
    SCOPED_TRACE(t);
    editorpicture::expectChevrons(b, kColours, t);
    EXPECT_EQ(b.pixel(17, t + 4), kFace);
    EXPECT_EQ(b.pixel(17, t + 12), kFace);
  }
}

TEST_F(DrawingTest, ThumbsFollowThePositionsToBothEnds) {
  const struct {
    double delay;
    int thumbX;
  } cases[] = {{0.0, 25}, {0.1, 48}, {0.5, 142}, {1.0, 259}};
  for (const auto& c : cases) {
    hostSets(kDelayLength, c.delay);
    run(20);
    sim::Bitmap b = render();
    expectButton(b, c.thumbX, 8, "delay thumb");
    EXPECT_EQ(b.pixel(c.thumbX - 1, 16), c.thumbX == 25 ? kEdge : kPanel) << c.delay;
    if (c.thumbX == 259) {
      save(b, "editor_delay_maximum");
      EXPECT_EQ(b.pixel(275, 16), kEdge);  // the thumb's right edge touches the arrow at 276
      EXPECT_EQ(b.pixel(276, 16), kEdge);
    }
  }
}

TEST_F(DrawingTest, TheFocusMarkIsDottedInTheFocusedThumbAndGoneDuringAPress) {
  view->OnKey({0, kestle::editor::KeyCode::Tab, 0}, true);
  view->OnKey({0, kestle::editor::KeyCode::Tab, 0}, true);  // the dry bar, thumb at 25
  run(20);
  sim::Bitmap focused = render();
  save(focused, "editor_focus_dry");
  // The mark strokes (29.5, 57.5, 8, 8): pixels 29 … 37 and 57 … 65, the dots starting with the
  // path at its top-left corner and running on round the corners.
  int inked = 0;
  for (int i = 0; i <= 8; ++i) {
    EXPECT_EQ(focused.pixel(29 + i, 57), i % 2 == 0 ? kInk : kFace) << i;
    if (i < 8) {
      EXPECT_EQ(focused.pixel(37, 57 + i), i % 2 == 0 ? kInk : kFace) << i;
    }
    inked += (focused.pixel(29 + i, 65) == kInk) + (focused.pixel(29, 57 + i) == kInk);
  }
  EXPECT_GE(inked, 7);
  EXPECT_LE(inked, 10);
  EXPECT_EQ(focused.pixel(33, 61), kFace);
  EXPECT_EQ(focused.pixel(52, 12), kFace);  // no mark on the delay thumb

  sim::mouseDown(window, 30, 60);  // a press on that thumb hides the mark
  run(20);
  sim::Bitmap pressed = render();
  save(pressed, "editor_pressed_thumb");
  for (int y = 55; y < 68; ++y) {
    for (int x = 27; x < 40; ++x) ASSERT_NE(pressed.pixel(x, y), kInk) << x << "," << y;
  }
  sim::mouseUp(window, 30, 60);
  run(20);
  EXPECT_EQ(render().pixel(29, 57), kInk);
}

TEST_F(DrawingTest, LabelsAreCentredByTheirMeasuredWidthWithTopsAt32_77And125) {
  // The sim's Tahoma advances 6 points a character, its system font 7.
  const struct {
    bool tahoma;
    std::array<int, 3> left;
  } cases[] = {
      // "Delay: 10.0 ms" 14 characters, "Dry Mix: 0 %" 12, "Wet Mix: 100 %" 14.
      {true, {109, 115, 109}},   // (301 − 84) ÷ 2 = 108.5 → 109; 114.5 → 115; 108.5 → 109
      {false, {102, 109, 102}},  // (301 − 98) ÷ 2 = 101.5 → 102; 108.5 → 109; 101.5 → 102
  };
  for (const auto& c : cases) {
    sim::setTahomaInstalled(c.tahoma);
    attach();
    run(20);
    sim::Bitmap b = render();
    save(b, c.tahoma ? "editor_tahoma" : "editor_system_font");
    const int tops[] = {32, 77, 125};
    for (int i = 0; i < 3; ++i) {
      auto [left, top] = inkCorner(b, barTops[i] + 19, barTops[i] + 40);
      EXPECT_EQ(left, c.left[i]) << c.tahoma << " " << i;
      EXPECT_EQ(top, tops[i] + 2) << c.tahoma << " " << i;  // glyph tops lie 2 below the line's
    }
  }
  sim::setTahomaInstalled(false);
}

}  // namespace
}  // namespace larkspan

namespace larkspan {
namespace {

// The CoreGraphics canvas on a bare context: strokes take the colour they are given, whatever
// it is, as fills do. (The editor's strokes are all black, which hides a wrong scale.)
TEST(CocoaCanvas, StrokesAndFillsPaintTheColourTheyAreGiven) {
  auto api = loadDelayCocoa();
  ASSERT_TRUE(api) << api.error().message();
  kestle::sim::CGContext cg;
  kestle::sim::resetContext(cg, 12, 12, {255, 255, 255, 255});
  delayCocoaCanvas canvas(*api, &cg, nullptr);
  const rgb colour{128, 64, 32};
  const sim::Rgba painted{128, 64, 32, 255};
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &cg.pixels[(static_cast<size_t>(y) * cg.width + x) * 4];
    return sim::Rgba{p[0], p[1], p[2], p[3]};
  };
  canvas.beginShapes();
  canvas.fillRect(colour, {0, 0, 2, 2});
  const canvasPoint line[] = {{4, 0.5}, {11, 0.5}};
  canvas.strokePath(colour, line);
  canvas.strokeDottedRect(colour, {2.5, 4.5, 6, 6});
  canvas.endShapes();
  EXPECT_EQ(pixel(1, 1), painted);
  EXPECT_EQ(pixel(5, 0), painted);
  EXPECT_EQ(pixel(2, 4), painted);  // the first dot, at the rectangle's corner
  EXPECT_EQ(pixel(3, 4), (sim::Rgba{255, 255, 255, 255}));
}

}  // namespace
}  // namespace larkspan
