// A picture through the whole stack: a flipped view inside the host view container draws
// rectangles, a dotted stroke, a chevron and text lines with CoreGraphics and DrawTextLine; the
// window is rendered, chosen pixels are checked, and the picture is written as PNG for people.
#include <gtest/gtest.h>

#include <string>

#include "cocoa/text_line_darwin.h"
#include "cocoa/view_darwin.h"
#include "sim/macos/driver.h"
#include "sim/macos/platform.h"
#include "sim/macos/runtime.h"


namespace kestle::cocoa {
namespace {

using namespace std::chrono_literals;
using sim::Rect;
using sim::send;

id attributes = nullptr;

void grey(void* cg, int level) {
  CGContextSetRGBFillColor(cg, level / 255.0, level / 255.0, level / 255.0, 1);
}

void drawPicture(id, SEL, Rect) {
  id graphics =
      send<id>(reinterpret_cast<id>(objc_getClass("NSGraphicsContext")), "currentContext");
  void* cg = send<void*>(graphics, "CGContext");
  CGContextSaveGState(cg);
  CGContextSetShouldAntialias(cg, false);
  grey(cg, 245);
  CGContextFillRect(cg, Rect{{0, 0}, {301, 146}});
  grey(cg, 166);
  CGContextFillRect(cg, Rect{{7, 7}, {286, 1}});
  grey(cg, 174);
  CGContextFillRect(cg, Rect{{10, 8}, {13, 17}});
  CGContextSetRGBStrokeColor(cg, 0, 0, 0, 1);
  CGContextSetLineWidth(cg, 1);
  CGContextBeginPath(cg);
  CGContextMoveToPoint(cg, 47.5, 13.5);
  CGContextAddLineToPoint(cg, 44.5, 16.5);
  CGContextAddLineToPoint(cg, 47.5, 19.5);
  CGContextStrokePath(cg);
  const double dots[] = {1, 1};
  CGContextSetLineDash(cg, 0, dots, 2);
  CGContextStrokeRect(cg, Rect{{100.5, 12.5}, {8, 8}});
  CGContextRestoreGState(cg);
  DrawTextLine("Delay 100 ms", attributes, 101, 32);
  DrawTextLine("", attributes, 10, 100);
  DrawTextLine("\xFF", attributes, 30, 100);  // not UTF-8: nothing
}

BOOL yes(id, SEL) {
  return 1;
}

TEST(Picture, RectanglesDotsChevronAndTextLandOnTheirPixels) {
  sim::setTahomaInstalled(true);
  void* pool = objc_autoreleasePoolPush();
  attributes = sim::retain(
      send<id>(reinterpret_cast<id>(objc_getClass("NSMutableDictionary")), "dictionary"));
  id font = send<id>(
      reinterpret_cast<id>(objc_getClass("NSFont")), "fontWithName:size:",
      send<id>(reinterpret_cast<id>(objc_getClass("NSString")), "stringWithUTF8String:", "Tahoma"),
      11.0);
  ASSERT_NE(font, nullptr);
  send<void>(attributes, "setObject:forKey:", font, NSFontAttributeName);
  send<void>(attributes, "setObject:forKey:",
             send<id>(reinterpret_cast<id>(objc_getClass("NSColor")), "blackColor"),
             NSForegroundColorAttributeName);
  objc_autoreleasePoolPop(pool);

  id window = sim::createWindow(321, 166, false);
  auto view = Open(sim::hostView(window), 301, 146, 0ns, nullptr);
  ASSERT_TRUE(view);
  Class cls = objc_allocateClassPair(objc_getClass("NSView"), "KTPictureView", 0);
  class_addMethod(cls, sim::sel("drawRect:"), sim::imp(drawPicture),
                  "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
  class_addMethod(cls, sim::sel("isFlipped"), sim::imp(yes), "c@:");
  objc_registerClassPair(cls);
  id surface = send<id>(send<id>(reinterpret_cast<id>(cls), "alloc"),
                        "initWithFrame:", Rect{{0, 0}, {301, 146}});
  send<void>(static_cast<id>(view->child()), "addSubview:", surface);

  sim::Bitmap b = sim::render(window);
  ASSERT_FALSE(sim::writePng(b, std::string(KESTLE_TEST_OUTPUT_DIR) + "/host_view_picture.png"));

  const sim::Rgba panel{245, 245, 245, 255}, shadow{166, 166, 166, 255}, edge{174, 174, 174, 255},
      ink{0, 0, 0, 255};
  // The container's top-left corner is the window's, though the host parent is not flipped.
  EXPECT_EQ(b.pixel(0, 0), panel);
  EXPECT_EQ(b.pixel(300, 145), panel);
  EXPECT_EQ(b.pixel(301, 0), (sim::Rgba{236, 236, 236, 255}));
  EXPECT_EQ(b.pixel(7, 7), shadow);
  EXPECT_EQ(b.pixel(292, 7), shadow);
  EXPECT_EQ(b.pixel(293, 7), panel);
  EXPECT_EQ(b.pixel(10, 8), edge);
  EXPECT_EQ(b.pixel(22, 24), edge);
  EXPECT_EQ(b.pixel(23, 24), panel);
  for (auto [x, y] : {std::pair{46, 14}, {45, 15}, {44, 16}, {45, 17}, {46, 18}}) {
    EXPECT_EQ(b.pixel(x, y), ink) << x << "," << y;
  }
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(b.pixel(100 + i, 12), i % 2 == 0 ? ink : panel) << i;
  EXPECT_EQ(b.pixel(104, 16), panel);
  // "D" of the label: its top row 1 1 1 0 0 two points below the line's top (y 32).
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.pixel(101 + i, 34), i < 3 ? ink : panel) << i;
  EXPECT_EQ(b.pixel(101, 33), panel);
  EXPECT_EQ(b.pixel(101, 40), ink);  // the stem down to the baseline row above y 41
  EXPECT_EQ(b.pixel(101, 41), panel);
  for (int y = 95; y < 115; ++y) {
    for (int x = 0; x < 60; ++x) ASSERT_EQ(b.pixel(x, y), panel) << x << "," << y;
  }

  sim::release(surface);
  view->Close();
  sim::closeWindow(window);
  sim::release(attributes);
}

}  // namespace
}  // namespace kestle::cocoa
