// Rendering a simulated window: every view, parent before children, gets its drawRect: with a
// graphics context whose transform and clip put its bounds where AppKit would. Also PNG output.
// Layer: simulated platform.
#include <png.h>

#include <algorithm>

#include "sim/macos/driver.h"
#include "sim/macos/frameworks.h"
#include "sim/macos/raster.h"
#include "support/format.h"

namespace kestle::sim {

namespace {

constexpr Rgba kWindowBackground{236, 236, 236, 255};

// Rectangles that don't overlap give a size of zero, not a negative one, which drawView takes as
// nothing to draw.
Rect intersect(Rect a, Rect b) {
  double x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
  double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
  double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return Rect{{x0, y0}, {std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)}};
}

// Draws one view and then its subviews, each clipped to its ancestors. Later subviews paint over
// earlier ones.
void drawView(id v, CGContext& cg, id graphics, Rect parentClip) {
  auto* p = payloadOf<ViewPayload>(v);
  Point origin = viewOriginInWindow(v);
  const Size& size = p->frame.size;
  // Window coordinates grow upwards and bitmap rows downwards. In a window 100 high, a view at y
  // 10 with height 20 has its top at row 70.
  double top = cg.height - (origin.y + size.height);
  Rect clip = intersect(parentClip, Rect{{origin.x, top}, size});
  // Subviews are clipped to this rectangle too, so an empty one ends the whole branch.
  if (clip.size.width <= 0 || clip.size.height <= 0) return;

  GState state;
  state.clip = clip;
  bool flipped = viewFlipped(v);
  // Both forms map the bounds origin to a corner of the frame: the top left when flipped, the
  // bottom left otherwise, where y then runs upwards.
  state.ctm =
      flipped ? Transform{origin.x - p->boundsOrigin.x, top - p->boundsOrigin.y, 1}
              : Transform{origin.x - p->boundsOrigin.x, top + size.height + p->boundsOrigin.y, -1};
  // State, saved states and path are replaced for each view, so an unbalanced save or a leftover
  // path in one drawRect: can't affect the next.
  cg.state = state;
  cg.saved.clear();
  cg.path.clear();
  if (p->background) {
    Coverage cover(cg, false);
    cover.fillConvex({clip.origin,
                      {clip.origin.x + clip.size.width, clip.origin.y},
                      {clip.origin.x + clip.size.width, clip.origin.y + clip.size.height},
                      {clip.origin.x, clip.origin.y + clip.size.height}});
    const Rgba& c = *p->background;
    cover.paint(cg, Color{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0});
  }
  {
    // The pool is drained after each view, so temporary objects don't pile up over the whole tree.
    void* pool = objc_autoreleasePoolPush();
    setCurrentGraphicsContext(graphics);
    Rect bounds{p->boundsOrigin, size};
    send<void, Rect>(v, "drawRect:", bounds);
    setCurrentGraphicsContext(nullptr);
    objc_autoreleasePoolPop(pool);
  }
  // A drawRect: may change the subview list, so the loop runs over a copy and holds a reference to
  // each child until it is drawn.
  std::vector<id> children = p->subviews;
  for (id child : children) retain(child);
  for (id child : children) {
    drawView(child, cg, graphics, clip);
    release(child);
  }
}

}  // namespace

Bitmap render(id window) {
  auto* w = payloadOf<WindowPayload>(window);
  CGContext cg;
  resetContext(cg, int(w->size.width), int(w->size.height), kWindowBackground);
  id graphics = allocInstance(classes().NSGraphicsContext);
  // The graphics object holds a plain pointer to the local context, so it is released before the
  // pixels are moved out.
  payloadOf<GraphicsContextPayload>(graphics)->context = &cg;
  drawView(w->contentView, cg, graphics, cg.state.clip);
  release(graphics);
  return Bitmap{cg.width, cg.height, std::move(cg.pixels)};
}

Error writePng(const Bitmap& bitmap, const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width);
  image.height = static_cast<png_uint_32>(bitmap.height);
  image.format = PNG_FORMAT_RGBA;
  // libpng gets only a pointer and the dimensions, so the buffer size has to be checked here.
  if (bitmap.rgba.size() != size_t(bitmap.width) * bitmap.height * 4 || bitmap.width <= 0 ||
      bitmap.height <= 0) {
    return errorf("write png %s: empty or inconsistent bitmap", path);
  }
  // The zero row stride tells libpng that the rows are tightly packed.
  if (!png_image_write_to_file(&image, path.c_str(), 0, bitmap.rgba.data(), 0, nullptr)) {
    return errorf("write png %s: %s", path, image.message);
  }
  return Error();
}

}  // namespace kestle::sim
