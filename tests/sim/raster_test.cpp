// The simulated CoreGraphics raster and window rendering: exact pixels with anti-aliasing off,
// strokes on half points, dashes, line paths, partial coverage with anti-aliasing on, the saved
// graphics state, clipping to the view, bitmap text, and PNG output.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <string>

#include "sim/macos/driver.h"
#include "sim/macos/platform.h"
#include "sim/macos/runtime.h"


namespace kestle::sim {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255};

// What the scripted views draw. A method implementation is a plain function and cannot capture
// anything, so the drawing of the current test is handed over through this variable.
std::function<void(void*)> script;

// The context is asked for on each call, because AppKit has a current one only while a view is
// drawing.
void scriptedDraw(id, SEL, Rect) {
  id graphics =
      send<id>(reinterpret_cast<id>(objc_getClass("NSGraphicsContext")), "currentContext");
  script(send<void*>(graphics, "CGContext"));
}

BOOL yes(id, SEL) {
  return 1;
}

// The two classes differ only in isFlipped, which the unflipped one inherits from NSView. Each
// class name can be registered once, so Canvas calls this just once for each kind.
Class scriptedClass(bool flipped) {
  Class k =
      objc_allocateClassPair(objc_getClass("NSView"), flipped ? "KTFlipped" : "KTUnflipped", 0);
  class_addMethod(k, sel("drawRect:"), imp(scriptedDraw), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
  if (flipped) class_addMethod(k, sel("isFlipped"), imp(yes), "c@:");
  objc_registerClassPair(k);
  return k;
}

// A window whose flipped host parent holds one scripted view at (10, 10, 40, 30) on white.
struct Canvas {
  id window;
  explicit Canvas(bool flippedView) : window(createWindow(60, 50, true)) {
    // Both classes are built with the first Canvas, whichever kind it asks for, and kept for the
    // later ones.
    static Class flipped = scriptedClass(true), unflipped = scriptedClass(false);
    Class cls = flippedView ? flipped : unflipped;
    setBackground(hostView(window), kWhite);
    id v = send<id, Rect>(send<id>(reinterpret_cast<id>(cls), "alloc"),
                          "initWithFrame:", Rect{{10, 10}, {40, 30}});
    send<void, id>(hostView(window), "addSubview:", v);
    // The superview has retained the view, so it is now the only owner and the view goes with the
    // window.
    release(v);
  }
  ~Canvas() { closeWindow(window); }
  // Rendering calls drawRect: before it returns, so whatever f refers to needs to live only as
  // long as this call. No colour is set for f: drawing starts out black.
  Bitmap draw(std::function<void(void*)> f) {
    script = std::move(f);
    return render(window);
  }
};

void noAntialias(void* cg) {
  CGContextSetShouldAntialias(cg, false);
}

TEST(Raster, FillsLandOnExactPixelsInBothCoordinateSystems) {
  for (bool flipped : {true, false}) {
    Canvas canvas(flipped);
    Bitmap b = canvas.draw([](void* cg) {
      noAntialias(cg);
      CGContextFillRect(cg, Rect{{2, 3}, {4, 5}});
    });
    int top = 10;  // the view's top-left pixel is (10, 10); unflipped, its origin is (10, 39)
    // In the unflipped view the rectangle's y counts from the bottom: its top row is 10 + 30 - 3 -
    // 5 = 32 and it covers rows 32 to 36. Flipped, it covers 13 to 17.
    int y0 = flipped ? top + 3 : top + 30 - 3 - 5;
    for (int y = top; y < top + 30; ++y) {
      for (int x = 10; x < 50; ++x) {
        bool inside = x >= 12 && x < 16 && y >= y0 && y < y0 + 5;
        // Every pixel of the view is compared, so a stray one outside the rectangle fails as well
        // as a missing one inside.
        ASSERT_EQ(b.pixel(x, y), inside ? kBlack : kWhite)
            << x << "," << y << " flipped " << flipped;
      }
    }
  }
}

TEST(Raster, StrokesDashesAndPathsFollowTheHalfPointGrid) {
  Canvas canvas(true);
  Bitmap b = canvas.draw([](void* cg) {
    noAntialias(cg);
    CGContextSetLineWidth(cg, 1);
    // A line of width 1 centred on a half point fills one whole pixel: edges at 0.5 and 5.5 cover
    // pixels 0 and 5, and the outline is six pixels wide.
    CGContextStrokeRect(cg, Rect{{0.5, 0.5}, {5, 5}});
    const double dots[] = {1, 1};
    CGContextSetLineDash(cg, 0, dots, 2);
    CGContextStrokeRect(cg, Rect{{10.5, 0.5}, {8, 8}});
    // A count of 0 makes lines solid again; without it the path below would be dotted too.
    CGContextSetLineDash(cg, 0, nullptr, 0);
    CGContextBeginPath(cg);
    // Starting on half points, both diagonals run through pixel centres, so each step colours one
    // pixel.
    CGContextMoveToPoint(cg, 27.5, 5.5);
    CGContextAddLineToPoint(cg, 24.5, 8.5);
    CGContextAddLineToPoint(cg, 27.5, 11.5);
    CGContextStrokePath(cg);
  });
  auto at = [&](int x, int y) { return b.pixel(10 + x, 10 + y); };  // view coordinates
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(at(i, 0), kBlack);
    EXPECT_EQ(at(i, 5), kBlack);
    EXPECT_EQ(at(0, i), kBlack);
    EXPECT_EQ(at(5, i), kBlack);
  }
  EXPECT_EQ(at(1, 1), kWhite);
  EXPECT_EQ(at(6, 0), kWhite);
  // Dotted: every other pixel along the top edge, starting with its first.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(at(10 + i, 0), i % 2 == 0 ? kBlack : kWhite) << i;
  // The dash pattern runs on around the corner: the corner is 8 points from the start and so on,
  // the next pixel down is off and the one after it on.
  EXPECT_EQ(at(18, 0), kBlack);
  EXPECT_EQ(at(18, 1), kWhite);
  EXPECT_EQ(at(18, 2), kBlack);
  EXPECT_EQ(at(14, 4), kWhite);
  // The chevron: a diagonal down-left, then down-right; the path is gone after stroking.
  for (auto [x, y] : {std::pair{26, 6}, {25, 7}, {24, 8}, {25, 9}, {26, 10}}) {
    EXPECT_EQ(at(x, y), kBlack) << x << "," << y;
  }
  // One pixel inside the chevron's angle, one to its right and one to its left: the path is
  // stroked, not filled.
  for (auto [x, y] : {std::pair{26, 8}, {28, 8}, {22, 8}}) EXPECT_EQ(at(x, y), kWhite);
}

TEST(Raster, AntialiasingCoversPartlyAndTheStateRestores) {
  Canvas canvas(true);
  Bitmap b = canvas.draw([](void* cg) {
    // The unit square straddles four pixels and covers a quarter of each, so black over white
    // leaves 255 x 0.75 = 191.
    CGContextFillRect(cg, Rect{{0.5, 0.5}, {1, 1}});  // anti-aliased by default
    CGContextSetRGBFillColor(cg, 1, 0, 0, 1);
    CGContextSaveGState(cg);
    CGContextSetRGBFillColor(cg, 0, 0, 1, 1);
    CGContextSetShouldAntialias(cg, false);
    // Brings back the red fill saved above, so the blue must not appear in the next rectangles.
    CGContextRestoreGState(cg);
    CGContextFillRect(cg, Rect{{5, 5}, {1, 1}});
    // Reaches far beyond the view on both sides, but only the view's own columns, 10 to 49 in the
    // window, may turn red.
    CGContextFillRect(cg, Rect{{-100, 20}, {1000, 2}});  // clipped to the view
  });
  EXPECT_EQ(b.pixel(10, 10), (Rgba{191, 191, 191, 255}));  // a quarter of each of four pixels
  EXPECT_EQ(b.pixel(11, 11), (Rgba{191, 191, 191, 255}));
  EXPECT_EQ(b.pixel(15, 15), kRed);
  EXPECT_EQ(b.pixel(10, 9), kWhite);
  EXPECT_EQ(b.pixel(9, 10), kWhite);
  EXPECT_EQ(b.pixel(9, 30), kWhite);
  EXPECT_EQ(b.pixel(10, 30), kRed);
  EXPECT_EQ(b.pixel(49, 31), kRed);
  EXPECT_EQ(b.pixel(50, 31), kWhite);
}

TEST(Raster, AppKitRectFunctionsFillAndClipTheCurrentContext) {
  NSRectFill(Rect{{0, 0}, {5, 5}});  // outside drawing: nothing to draw into, no failure
  Canvas canvas(true);
  Bitmap b = canvas.draw([](void* cg) {
    noAntialias(cg);
    // The clip and the fill share columns 2 to 4 and rows 2 to 3 of the view, which are pixels 12
    // to 14 and 12 to 13 of the window.
    NSRectClip(Rect{{2, 2}, {3, 30}});
    NSRectFill(Rect{{0, 0}, {10, 4}});
  });
  EXPECT_EQ(b.pixel(11, 12), kWhite);
  EXPECT_EQ(b.pixel(12, 12), kBlack);
  EXPECT_EQ(b.pixel(14, 13), kBlack);
  EXPECT_EQ(b.pixel(15, 13), kWhite);
  EXPECT_EQ(b.pixel(12, 14), kWhite);
}

TEST(Raster, TextDrawsTheBitmapFontAtItsBaseline) {
  Canvas canvas(true);
  Bitmap b = canvas.draw([](void*) {
    id attributes =
        send<id>(reinterpret_cast<id>(objc_getClass("NSMutableDictionary")), "dictionary");
    id font =
        send<id, double>(reinterpret_cast<id>(objc_getClass("NSFont")), "systemFontOfSize:", 11.0);
    send<void, id, id>(attributes, "setObject:forKey:", font, NSFontAttributeName);
    id text = send<id, const char*>(reinterpret_cast<id>(objc_getClass("NSString")),
                                    "stringWithUTF8String:", "II");
    // With options 0 the rectangle's origin is the baseline, not the top of the text, and its zero
    // size does not cut the text off.
    reinterpret_cast<void (*)(id, SEL, Rect, unsigned long, id)>(objc_msgSend)(
        text, sel("drawWithRect:options:attributes:"), Rect{{1, 10}, {0, 0}}, 0, attributes);
  });
  // "I" is 01110 / 00100 ×5 / 01110 from 7 rows above the baseline; advances are 7 points.
  for (int glyph = 0; glyph < 2; ++glyph) {
    // The view starts at 10 and the text at 1, so the glyphs begin at columns 11 and 18; the
    // baseline at 20 puts their top row at 13.
    int left = 10 + 1 + 7 * glyph, top = 10 + 10 - 7;
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(b.pixel(left + x, top), x >= 1 && x <= 3 ? kBlack : kWhite);
      EXPECT_EQ(b.pixel(left + x, top + 3), x == 2 ? kBlack : kWhite);
    }
    EXPECT_EQ(b.pixel(left + 2, top - 1), kWhite);
    EXPECT_EQ(b.pixel(left + 2, top + 7), kWhite);
  }
}

TEST(Raster, EveryPrintableCharacterHasAGlyphAndOthersAHollowBox) {
  Canvas canvas(true);
  Bitmap b = canvas.draw([](void*) {
    id attributes =
        send<id>(reinterpret_cast<id>(objc_getClass("NSMutableDictionary")), "dictionary");
    id font = send<id>(reinterpret_cast<id>(objc_getClass("NSFont")), "systemFontOfSize:", 11.0);
    send<void>(attributes, "setObject:forKey:", font, NSFontAttributeName);
    for (int row = 0; row < 2; ++row) {
      // é is two bytes but one character, so it takes a single cell and the others start at the
      // second.
      std::string line = row == 0 ? "\xC3\xA9" : "";
      // The first line carries the codes 0x21 to 0x25, the second 0x26 to 0x2A.
      for (int c = 0; c < 5; ++c) line += char(0x21 + row * 5 + c);
      id text = send<id>(reinterpret_cast<id>(objc_getClass("NSString")),
                         "stringWithUTF8String:", line.c_str());
      reinterpret_cast<void (*)(id, SEL, Rect, unsigned long, id)>(objc_msgSend)(
          text, sel("drawWithRect:options:attributes:"), Rect{{0, 10.0 + 12 * row}, {0, 0}}, 0,
          attributes);
    }
  });
  // The box: a 5 × 7 outline at the first position of the first line.
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(b.pixel(10 + x, 13), kBlack);
    EXPECT_EQ(b.pixel(10 + x, 19), kBlack);
  }
  EXPECT_EQ(b.pixel(12, 16), kWhite);
  // Every glyph after it leaves ink somewhere in its cell.
  for (int row = 0; row < 2; ++row) {
    // The first line skips the cell with the box, so its five glyphs stand in cells 1 to 5; the
    // second line uses cells 0 to 4.
    for (int c = row == 0 ? 1 : 0; c < (row == 0 ? 6 : 5); ++c) {
      int ink = 0;
      for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 5; ++x) ink += b.pixel(10 + 7 * c + x, 13 + 12 * row + y) == kBlack;
      }
      EXPECT_GT(ink, 0) << row << "," << c;
    }
  }
}

TEST(Raster, PngFilesReadBackPixelForPixel) {
  Canvas canvas(false);
  Bitmap b = canvas.draw([](void* cg) {
    CGContextSetRGBFillColor(cg, 1, 0, 0, 1);
    // A red block in one corner is lopsided in both directions, so a mirrored image or swapped
    // colour channels would not compare equal.
    CGContextFillRect(cg, Rect{{0, 0}, {20, 10}});
  });
  std::string path = std::string(KESTLE_TEST_OUTPUT_DIR) + "/sim_raster.png";
  // writePng answers an error, so false means that the file was written.
  ASSERT_FALSE(writePng(b, path));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  // The format is set between the two libpng calls: the first fills in the file's own, and the
  // second converts to the one found here. PNG_IMAGE_SIZE depends on it as well, so the buffer is
  // sized afterwards.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(int(image.width), b.width);
  EXPECT_EQ(int(image.height), b.height);
  EXPECT_EQ(pixels, b.rgba);
  // A bitmap without pixels is refused with an error that names the path.
  EXPECT_EQ(writePng(Bitmap{}, path).message(),
            "write png " + path + ": empty or inconsistent bitmap");
}

}  // namespace
}  // namespace kestle::sim
