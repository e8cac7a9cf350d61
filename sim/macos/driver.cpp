// The driver's windows and events: what the real event loop and window server would do.
// Layer: simulated platform.
#include "sim/macos/driver.h"

#include "sim/macos/frameworks.h"
#include "support/utf.h"

extern "C" {
extern id const NSWindowDidResignKeyNotification;
}

namespace kestle::sim {

namespace {

id keyWindow = nullptr;  // main thread only; not retained

WindowPayload* window(id w) {
  return payloadOf<WindowPayload>(w);
}
ViewPayload* view(id v) {
  return payloadOf<ViewPayload>(v);
}

// Every event is handled inside its own autorelease pool, as the event loop does.
struct Pool {
  // The push happens on construction and the pop at the end of the scope, so an early return also
  // drains the pool.
  void* token = objc_autoreleasePoolPush();
  ~Pool() { objc_autoreleasePoolPop(token); }
};

// The deepest view under the point (window coordinates, y up); later subviews lie on top.
id hitTest(id v, Point p, double windowHeight) {
  Point origin = viewOriginInWindow(v);
  const Size& size = view(v)->frame.size;
  // Converted to distances from the window's top, so that a view includes its top edge and
  // excludes its bottom one. Views stacked edge to edge thus never both claim a point. A view from
  // 0 to 100 in a window 100 high takes down = 0 but not down = 100.
  double down = windowHeight - p.y, top = windowHeight - (origin.y + size.height);
  if (p.x < origin.x || p.x >= origin.x + size.width || down < top || down >= top + size.height) {
    return nullptr;
  }
  const auto& children = view(v)->subviews;
  // Children are searched only once the point is inside this view, so parts of a child outside its
  // parent cannot be hit.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (id hit = hitTest(*it, p, windowHeight)) return hit;
  }
  return v;
}

id newEvent(Point location, uint64_t flags, const std::u16string* chars) {
  id e = allocInstance(classes().NSEvent);
  auto* p = payloadOf<EventPayload>(e);
  p->location = location;
  p->modifierFlags = flags;
  if (chars != nullptr) {
    // The event owns this string and releases it when destroyed. Mouse events pass no characters
    // and leave the field nil.
    p->characters = allocInstance(classes().NSString);
    auto* s = payloadOf<StringPayload>(p->characters);
    s->units = *chars;  // exact units, function keys in the private-use area included
    s->utf8 = utf16ToUtf8(*chars);
  }
  return autorelease(e);
}

struct MouseTarget {
  id window = nullptr;
  id view = nullptr;  // retained
} mouse;

void deliverMouse(id w, const char* selector, double x, double y, uint64_t flags) {
  Pool pool;
  WindowPayload* wp = window(w);
  // The driver's y counts from the top of the window and event locations from the bottom: in a
  // window 100 high, y = 30 becomes 70.
  Point location{x, wp->size.height - y};
  id e = newEvent(location, flags, nullptr);
  // The view that took the press keeps receiving events even when the pointer has left it. Without
  // a press in this window, the view under the point gets them.
  id target = mouse.window == w ? mouse.view : nullptr;
  if (target == nullptr) target = hitTest(wp->contentView, location, wp->size.height);
  if (target == nullptr) return;
  // The handler may remove the view from its window, so it is held until the message returns.
  retain(target);
  send<void, id>(target, selector, e);
  release(target);
}

void deliverKey(id w, const char* selector, const std::u16string& chars, uint64_t flags) {
  Pool pool;
  id e = newEvent(Point{}, flags, &chars);
  // With no view focused this is the window itself, whose inherited handler records the event as
  // unhandled.
  id target = send<id>(w, "firstResponder");
  retain(target);
  send<void, id>(target, selector, e);
  release(target);
}

}  // namespace

Rgba Bitmap::pixel(int x, int y) const {
  // Coordinates outside the bitmap give a default pixel instead of reading past the buffer.
  if (x < 0 || y < 0 || x >= width || y >= height) return Rgba{};
  // Rows are stored one after another at four bytes a pixel: with width 10, x = 2 and y = 1 start
  // at byte 48.
  const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
  return Rgba{p[0], p[1], p[2], p[3]};
}

// The caller owns the window and gives it up through closeWindow. The tree has two levels: the
// content view, owned by the window, and one host view inside it, which hostView returns.
id createWindow(int width, int height, bool flippedParent) {
  const Classes& c = classes();
  id w = allocInstance(c.NSWindow);
  WindowPayload* wp = window(w);
  wp->size = Size{double(width), double(height)};
  Rect frame{{0, 0}, {double(width), double(height)}};
  wp->contentView = send<id, Rect>(allocInstance(c.NSView), "initWithFrame:", frame);
  view(wp->contentView)->ownerWindow = w;
  id parent = send<id, Rect>(allocInstance(c.NSView), "initWithFrame:", frame);
  view(parent)->flippedHost = flippedParent;
  send<void, id>(wp->contentView, "addSubview:", parent);
  // addSubview: took its own reference, so the one from allocation is given back.
  release(parent);
  return w;
}

id hostView(id w) {
  return view(window(w)->contentView)->subviews.at(0);
}

// Both globals must let go of the window before the release, which may free it. Observers of the
// notification still get a live object.
void closeWindow(id w) {
  if (keyWindow == w) {
    keyWindow = nullptr;
    window(w)->key = false;
    postNotification(NSWindowDidResignKeyNotification, w);
  }
  if (mouse.window == w) {
    release(mouse.view);
    mouse = MouseTarget{};
  }
  release(w);
}

void makeKeyWindow(id w) {
  if (keyWindow == w) return;
  id previous = keyWindow;
  // Changed before the notification, so an observer that closes or activates a window already
  // finds the new key window here. A nil w just takes the key state away.
  keyWindow = w;
  if (previous != nullptr) {
    window(previous)->key = false;
    postNotification(NSWindowDidResignKeyNotification, previous);
  }
  if (w != nullptr) window(w)->key = true;
}

bool isKeyWindow(id w) {
  return window(w)->key;
}
id firstResponder(id w) {
  return send<id>(w, "firstResponder");
}

void mouseDown(id w, double x, double y, uint64_t flags) {
  Pool pool;
  WindowPayload* wp = window(w);
  Point location{x, wp->size.height - y};
  id hit = hitTest(wp->contentView, location, wp->size.height);
  // Read before makeKeyWindow sets it; afterwards the first click on an inactive window could not
  // be told from any other.
  bool wasKey = wp->key;
  makeKeyWindow(w);
  if (hit == nullptr) return;
  id e = newEvent(location, flags, nullptr);
  if (!wasKey && !send<BOOL, id>(hit, "acceptsFirstMouse:", e)) return;  // only activated
  release(mouse.view);
  // Recorded before the message is sent, so that drags arriving while the handler runs already go
  // to this view.
  mouse = MouseTarget{w, retain(hit)};
  send<void, id>(hit, "mouseDown:", e);
}

void mouseDragged(id w, double x, double y, uint64_t flags) {
  deliverMouse(w, "mouseDragged:", x, y, flags);
}

void mouseUp(id w, double x, double y, uint64_t flags) {
  deliverMouse(w, "mouseUp:", x, y, flags);
  // The capture ends after delivery, so the view that got the press also gets the release,
  // wherever the pointer is.
  if (mouse.window == w) {
    release(mouse.view);
    mouse = MouseTarget{};
  }
}

void keyDown(id w, const std::u16string& chars, uint64_t flags) {
  deliverKey(w, "keyDown:", chars, flags);
}

void keyUp(id w, const std::u16string& chars, uint64_t flags) {
  deliverKey(w, "keyUp:", chars, flags);
}

std::vector<std::string> unhandledEvents(id w) {
  return window(w)->unhandled;
}

std::vector<id> subviews(id v) {
  return view(v)->subviews;
}
Rect frameOf(id v) {
  return view(v)->frame;
}
int displayRequests(id v) {
  return view(v)->displayRequests;
}
void setBackground(id v, Rgba color) {
  view(v)->background = color;
}

}  // namespace kestle::sim
