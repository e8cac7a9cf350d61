// Simulated AppKit and CoreText text: NSFont (with an optional Tahoma), NSColor, the graphics
// context, NSString measuring and drawing in the bitmap font, NSLayoutManager's baseline,
// NSMutableAttributedString, NSRectFill / NSRectClip and the CTLine functions.
// Layer: simulated platform.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "sim/macos/font.h"
#include "sim/macos/frameworks.h"
#include "sim/macos/raster.h"
#include "support/utf.h"

extern "C" {
extern id const NSFontAttributeName;
extern id const NSForegroundColorAttributeName;
}

namespace kestle::sim {

namespace {

// False until setTahomaInstalled turns it on; until then fontWithNameSize answers nil even for
// "Tahoma". It is atomic because the setter and a font lookup may run on different threads.
std::atomic<bool> tahoma{false};
// Each thread has its own current context, so a context set on one thread is not seen on another.
// The pointer is stored without a retain; whoever sets it must keep the object alive until it is
// replaced.
thread_local id current = nullptr;

// NSFont

std::unique_ptr<Payload> newFont() {
  return std::make_unique<FontPayload>();
}

// The font comes back autoreleased, so a caller that keeps it past the current pool has to retain
// it.
id makeFont(Class cls, std::string name, double size, bool system) {
  id f = allocInstance(cls);
  auto* p = payloadOf<FontPayload>(f);
  p->name = std::move(name);
  p->pointSize = size;
  p->system = system;
  return autorelease(f);
}

// Answers nil unless the installed flag is on and the name is exactly "Tahoma", case included.
// Callers therefore need a fallback such as systemFontOfSize, which has no failing case.
id fontWithNameSize(id self, SEL, id name, double size) {
  if (!tahoma.load() || stringText(name) != "Tahoma") return nullptr;
  return makeFont(reinterpret_cast<Class>(self), "Tahoma", size, false);
}

id systemFontOfSize(id self, SEL, double size) {
  return makeFont(reinterpret_cast<Class>(self), ".AppleSystemUIFont", size, true);
}

// The font text is set in: the attributes' font, else AppKit's default, Helvetica 12.
FontPayload fontOf(id attributes) {
  if (auto* f = payloadOf<FontPayload>(dictionaryValue(attributes, NSFontAttributeName))) {
    return *f;
  }
  FontPayload helvetica;
  helvetica.name = "Helvetica";
  helvetica.pointSize = 12;
  // The flag goes to font::advance along with the size, so the default font is spaced like the
  // system font and not like Tahoma, which is made with the flag off.
  helvetica.system = true;
  return helvetica;
}

// NSColor

std::unique_ptr<Payload> newColor() {
  return std::make_unique<ColorPayload>();
}

id blackColor(id self, SEL) {
  // Made once, on the first call, and shared by every later one. It is immortal so that unbalanced
  // releases by callers cannot free it, and its components stay at the ColorPayload defaults.
  static id black = makeImmortal(allocInstance(reinterpret_cast<Class>(self)));
  return black;
}

// NSGraphicsContext

std::unique_ptr<Payload> newGraphicsContext() {
  return std::make_unique<GraphicsContextPayload>();
}
id currentContextMethod(id, SEL) {
  return current;
}
CGContext* contextCG(id self, SEL) {
  return payloadOf<GraphicsContextPayload>(self)->context;
}

// NSString measuring and drawing

size_t glyphCount(id string) {
  // Counts runes, not bytes or UTF-16 units, because stringDraw advances the pen once for each
  // decoded rune. Measured and drawn widths agree only while both count the same way.
  return countRunes(stringText(string));
}

// The text is measured as one line: rune count times the fixed advance, by ascent plus descent. An
// empty string has width 0 but still the full line height.
Size stringSizeWithAttributes(id self, SEL, id attributes) {
  FontPayload f = fontOf(attributes);
  return Size{glyphCount(self) * font::advance(f.pointSize, f.system),
              font::ascent(f.pointSize) + font::descent(f.pointSize)};
}

// Options 0: the rectangle's origin is the baseline origin of the line.
void stringDraw(id self, SEL, Rect rect, unsigned long, id attributes) {
  CGContext* cg = currentCGContext();
  if (cg == nullptr) return;
  FontPayload f = fontOf(attributes);
  Color ink;
  if (auto* c =
          payloadOf<ColorPayload>(dictionaryValue(attributes, NSForegroundColorAttributeName))) {
    ink = Color{c->r, c->g, c->b, c->a};
  }
  // Only the origin is used: the rectangle's size neither wraps nor clips the text. The origin
  // goes through the transform, while the glyph size below comes from the point size alone.
  Point base = cg->state.ctm.apply(rect.origin);
  double scale = f.pointSize / font::kDesignSize;
  // A font of size zero or less draws nothing. The test also protects the sampling loops, which
  // divide by scale.
  if (scale <= 0) return;
  // Device rows count downwards, so the top of the glyph box lies at a smaller y than the
  // baseline. Rounding here puts all glyphs of the line on the same pixel row.
  int top = int(std::lround(base.y - font::kRowsAboveBaseline * scale));
  int boxW = int(std::lround(font::kGlyphWidth * scale)),
      boxH = int(std::lround(font::kGlyphRows * scale));
  // Antialiasing is off whatever the context's setting, so every font pixel is either fully inked
  // or left alone.
  Coverage cover(*cg, false);
  std::string_view text = payloadOf<StringPayload>(self)->utf8;
  // The pen stays fractional and is rounded per glyph, so errors do not add up. With an advance of
  // 7.4 the glyphs start at 0, 7, 15 and 22; a rounded advance would give 0, 7, 14 and 21.
  double pen = base.x;
  while (!text.empty()) {
    auto [rune, size] = decodeRune(text);
    text.remove_prefix(size);
    const font::Glyph& g = font::glyph(rune);
    int left = int(std::lround(pen));
    for (int y = 0; y < boxH; ++y) {
      // Samples the font row under the pixel's centre. At scale 1.5, y = 0, 1, 2, 3 reads rows 0,
      // 1, 1, 2. If the box height was rounded up from an exact half, the last centre lands on
      // kGlyphRows itself, and the min keeps it inside the glyph.
      int row = std::min(font::kGlyphRows - 1, int((y + 0.5) / scale));
      for (int x = 0; x < boxW; ++x) {
        int col = std::min(font::kGlyphWidth - 1, int((x + 0.5) / scale));
        // A row's leftmost pixel is bit 0x10: column 0 tests 0x10, column 1 tests 0x08, and column
        // 4 tests 0x01.
        if (g[row] & (0x10 >> col)) cover.fillPixel(left + x, top + y);
      }
    }
    pen += font::advance(f.pointSize, f.system);
  }
  cover.paint(*cg, ink);
}

// NSLayoutManager

struct LayoutPayload : Payload {
  long typesetterBehavior = 0;
  bool usesFontLeading = true;
};
std::unique_ptr<Payload> newLayout() {
  return std::make_unique<LayoutPayload>();
}
void layoutSetBehavior(id self, SEL, long behavior) {
  payloadOf<LayoutPayload>(self)->typesetterBehavior = behavior;
}
void layoutSetUsesFontLeading(id self, SEL, BOOL flag) {
  payloadOf<LayoutPayload>(self)->usesFontLeading = flag != 0;
}
// The baseline offset is the font's ascent, the same value that stringSizeWithAttributes uses for
// the part above the baseline. Anything that is not a font gives 0.
double layoutBaseline(id, SEL, id fontObject) {
  auto* f = payloadOf<FontPayload>(fontObject);
  return f != nullptr ? font::ascent(f->pointSize) : 0;
}

// NSMutableAttributedString and CTLine

struct AttributedPayload : Payload {
  id string = nullptr;
  id attributes = nullptr;
  // Gives back the two references taken in attributedInit.
  ~AttributedPayload() override {
    release(string);
    release(attributes);
  }
};
std::unique_ptr<Payload> newAttributed() {
  return std::make_unique<AttributedPayload>();
}
// Retains the string and the attributes without copying them, so the caller may release its own
// references at once. CTLineCreateWithAttributedString reads both later.
id attributedInit(id self, SEL, id string, id attributes) {
  auto* p = payloadOf<AttributedPayload>(self);
  p->string = retain(string);
  p->attributes = retain(attributes);
  return self;
}

struct LinePayload : Payload {
  size_t length = 0;
  double advance = 0;
};
std::unique_ptr<Payload> newLine() {
  return std::make_unique<LinePayload>();
}

}  // namespace

id currentGraphicsContext() {
  return current;
}
void setCurrentGraphicsContext(id context) {
  current = context;
}
// Null when no context is set on this thread. The drawing functions here test for that and return
// without drawing, so drawing outside a draw pass has no effect.
CGContext* currentCGContext() {
  auto* p = payloadOf<GraphicsContextPayload>(current);
  return p != nullptr ? p->context : nullptr;
}

void setTahomaInstalled(bool installed) {
  tahoma.store(installed);
}

// NSObject and NSString must already be in the table: the new classes derive from the first, and
// the measuring and drawing methods are added to the second.
void defineText(Classes& c) {
  c.NSFont = defineClass("NSFont", c.NSObject, newFont);
  addClassMethod(c.NSFont, "fontWithName:size:", imp(fontWithNameSize), "@@:@d");
  addClassMethod(c.NSFont, "systemFontOfSize:", imp(systemFontOfSize), "@@:d");

  c.NSColor = defineClass("NSColor", c.NSObject, newColor);
  addClassMethod(c.NSColor, "blackColor", imp(blackColor), "@@:");

  c.NSGraphicsContext = defineClass("NSGraphicsContext", c.NSObject, newGraphicsContext);
  addClassMethod(c.NSGraphicsContext, "currentContext", imp(currentContextMethod), "@@:");
  addMethod(c.NSGraphicsContext, "CGContext", imp(contextCG), "^{CGContext=}@:");

  addMethod(c.NSString, "sizeWithAttributes:", imp(stringSizeWithAttributes), "{CGSize=dd}@:@");
  addMethod(c.NSString, "drawWithRect:options:attributes:", imp(stringDraw),
            "v@:{CGRect={CGPoint=dd}{CGSize=dd}}Q@");

  c.NSLayoutManager = defineClass("NSLayoutManager", c.NSObject, newLayout);
  addMethod(c.NSLayoutManager, "setTypesetterBehavior:", imp(layoutSetBehavior), "v@:q");
  addMethod(c.NSLayoutManager, "setUsesFontLeading:", imp(layoutSetUsesFontLeading), "v@:c");
  addMethod(c.NSLayoutManager, "defaultBaselineOffsetForFont:", imp(layoutBaseline), "d@:@");

  c.NSMutableAttributedString = defineClass("NSMutableAttributedString", c.NSObject, newAttributed);
  addMethod(c.NSMutableAttributedString, "initWithString:attributes:", imp(attributedInit),
            "@@:@@");
  c.CTLine = defineClass("__NSCFLine", c.NSObject, newLine);
}

}  // namespace kestle::sim

using namespace kestle::sim;

extern "C" {

KESTLE_SIM_EXPORT void NSRectFill(Rect rect) {
  CGContext* cg = currentCGContext();
  if (cg == nullptr) return;
  Coverage cover(*cg, cg->state.antialias);
  const Transform& m = cg->state.ctm;
  Point a = m.apply(rect.origin);
  // Two opposite corners are transformed and the other two are combined from them. That fits
  // transforms that move, scale or flip, where the sides stay parallel to the axes.
  Point b = m.apply({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
  cover.fillConvex({{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}});
  cover.paint(*cg, cg->state.fill);
}

KESTLE_SIM_EXPORT void NSRectClip(Rect rect) {
  CGContext* cg = currentCGContext();
  if (cg == nullptr) return;
  const Transform& m = cg->state.ctm;
  Point a = m.apply(rect.origin);
  Point b = m.apply({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
  Rect& clip = cg->state.clip;
  // The clip is kept in device coordinates and can only shrink here. Inner min and max sort the
  // corners, since a flipping transform swaps them. A clip of 0 to 100 with a rectangle of 80 to
  // 150 leaves 80 to 100.
  double x0 = std::max(clip.origin.x, std::min(a.x, b.x));
  double y0 = std::max(clip.origin.y, std::min(a.y, b.y));
  double x1 = std::min(clip.origin.x + clip.size.width, std::max(a.x, b.x));
  double y1 = std::min(clip.origin.y + clip.size.height, std::max(a.y, b.y));
  // With no overlap the far edge lies before the near one: a clip ending at 100 and a rectangle
  // starting at 120 give -20. The max turns that into an empty clip instead of a negative size.
  clip = Rect{{x0, y0}, {std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)}};
}

// Follows the Create rule: the line is not autoreleased, and the caller owns the reference. It
// copies out the length and the advance, so it does not need the attributed string afterwards.
KESTLE_SIM_EXPORT id CTLineCreateWithAttributedString(id attributed) {
  auto* a = payloadOf<AttributedPayload>(attributed);
  if (a == nullptr) return nullptr;
  id line = allocInstance(classes().CTLine);
  auto* p = payloadOf<LinePayload>(line);
  FontPayload f = fontOf(a->attributes);
  // The length is in UTF-16 units, as NSString indexes are. An attributed string without a string
  // gives a line of length 0.
  p->length = payloadOf<StringPayload>(a->string) != nullptr
                  ? payloadOf<StringPayload>(a->string)->units.size()
                  : 0;
  p->advance = font::advance(f.pointSize, f.system);
  return line;
}

KESTLE_SIM_EXPORT double CTLineGetOffsetForStringIndex(id line, long index, double* secondary) {
  auto* p = payloadOf<LinePayload>(line);
  // Indexes outside the line are pulled to its ends. With length 5 and advance 7, index 3 gives
  // 21, index 9 gives 35 and index -1 gives 0.
  double offset = p == nullptr ? 0 : std::clamp<long>(index, 0, long(p->length)) * p->advance;
  if (secondary != nullptr) *secondary = offset;
  return offset;
}

KESTLE_SIM_EXPORT long CTLineGetStringIndexForPosition(id line, Point position) {
  auto* p = payloadOf<LinePayload>(line);
  if (p == nullptr || p->advance <= 0) return -1;
  // Finds the nearest boundary between characters, not the character under the point. With an
  // advance of 8, x = 11 gives index 1 and x = 12 gives index 2. The check above returns -1 and
  // prevents a division by zero.
  return std::clamp<long>(std::lround(position.x / p->advance), 0, long(p->length));
}

}  // extern "C"
