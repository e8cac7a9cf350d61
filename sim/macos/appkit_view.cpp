// Simulated AppKit: NSResponder's forwarding along the responder chain, and NSView with its
// hierarchy, frames, bounds, flipped coordinates, point conversion and window moves.
// Layer: simulated platform.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/macos/frameworks.h"

namespace kestle::sim {

namespace {

ViewPayload* view(id v) {
  return payloadOf<ViewPayload>(v);
}

// NSResponder: events nobody handled travel up the chain and end at the window.

void forward(id self, SEL op, id event) {
  // Asks by message, so an override of nextResponder is respected. Views answer with their
  // superview and then their window.
  id next = send<id>(self, "nextResponder");
  if (next != nullptr) {
    reinterpret_cast<void (*)(id, SEL, id)>(objc_msgSend)(next, op, event);
  } else if (auto* w = payloadOf<WindowPayload>(self)) {
    // A window inherits the nil nextResponder, so the chain ends here and the event's selector
    // name is recorded. The driver hands this list out through unhandledEvents.
    w->unhandled.emplace_back(sel_getName(op));
  }
}

// The default ends the chain. NSView replaces it with viewNextResponder, while NSWindow keeps it.
id responderNext(id, SEL) {
  return nullptr;
}
BOOL no(id, SEL) {
  return 0;
}
BOOL yes(id, SEL) {
  return 1;
}

// NSView

std::unique_ptr<Payload> newView() {
  return std::make_unique<ViewPayload>();
}

id viewInitWithFrame(id self, SEL, Rect frame) {
  view(self)->frame = frame;
  return self;
}
id viewInit(id self, SEL) {
  return viewInitWithFrame(self, nullptr, Rect{});
}
Rect viewFrame(id self, SEL) {
  return view(self)->frame;
}
// The bounds have no size of their own: it is the frame's, so view coordinates can be shifted but
// not scaled.
Rect viewBounds(id self, SEL) {
  ViewPayload* v = view(self);
  return Rect{v->boundsOrigin, v->frame.size};
}
// NSAutoresizingMaskOptions.
constexpr uint64_t kMinXMargin = 1, kWidthSizable = 2, kMaxXMargin = 4, kMinYMargin = 8,
                   kHeightSizable = 16, kMaxYMargin = 32;

// One axis of a subview as its superview grows by delta: the flexible parts among the margin
// below, the size and the margin above share the change evenly; with none, the frame stays.
void distribute(double& origin, double& size, double delta, bool minFlexible, bool sizeFlexible,
                bool maxFlexible) {
  int parts = int(minFlexible) + int(sizeFlexible) + int(maxFlexible);
  if (parts == 0) return;
  // With delta 30 and all three parts flexible, the origin moves by 10 and the size grows by 10.
  // The remaining 10 falls to the far margin, which is not stored and follows from the other two.
  double share = delta / parts;
  if (minFlexible) origin += share;
  if (sizeFlexible) size += share;
}

// Declared early because setFrame and resizeSubviews call each other down the tree.
void setFrame(id v, Rect frame);

// The margins and sizes are those of the superview's own coordinates, flipped or not.
void resizeSubviews(id v, Size old) {
  ViewPayload* p = view(v);
  std::vector<id> children = p->subviews;
  for (id child : children) {
    uint64_t mask = view(child)->autoresizingMask;
    Rect f = view(child)->frame;
    // The superview's frame already holds the new size, so the difference from old is the growth
    // to share. This depends on setFrame storing the frame before it calls here.
    distribute(f.origin.x, f.size.width, p->frame.size.width - old.width,
               (mask & kMinXMargin) != 0, (mask & kWidthSizable) != 0, (mask & kMaxXMargin) != 0);
    distribute(f.origin.y, f.size.height, p->frame.size.height - old.height,
               (mask & kMinYMargin) != 0, (mask & kHeightSizable) != 0, (mask & kMaxYMargin) != 0);
    // Going through setFrame rather than writing the field carries the change on to the child's
    // own subviews.
    setFrame(child, f);
  }
}

void setFrame(id v, Rect frame) {
  ViewPayload* p = view(v);
  Size old = p->frame.size;
  p->frame = frame;
  // A move without a size change leaves the subviews alone, since their frames are relative to
  // this view.
  if (old.width != frame.size.width || old.height != frame.size.height) resizeSubviews(v, old);
}

void viewSetFrame(id self, SEL, Rect frame) {
  setFrame(self, frame);
}
void viewSetFrameSize(id self, SEL, Size size) {
  setFrame(self, Rect{view(self)->frame.origin, size});
}
void viewSetAutoresizingMask(id self, SEL, unsigned long mask) {
  view(self)->autoresizingMask = mask;
}
unsigned long viewAutoresizingMask(id self, SEL) {
  return view(self)->autoresizingMask;
}
void viewSetBoundsOrigin(id self, SEL, Point origin) {
  view(self)->boundsOrigin = origin;
}
id viewSuperview(id self, SEL) {
  return view(self)->superview;
}
id viewWindowMethod(id self, SEL) {
  return viewWindow(self);
}
id viewNextResponder(id self, SEL) {
  ViewPayload* v = view(self);
  // The content view is the one with an ownerWindow, so the chain climbs superview by superview
  // and reaches the window from the root. A root without a window ends the chain with nil.
  return v->superview != nullptr ? v->superview : v->ownerWindow;
}
BOOL viewIsFlipped(id self, SEL) {
  return view(self)->flippedHost ? yesAnswer() : 0;
}

Class objectClass = nullptr;  // NSObject, whose dealloc frees every object

// A view is freed on the main thread like all its work: this dealloc is AppKit's.
void responderDealloc(id self, SEL) {
  // The class is named explicitly instead of being derived from self. Self may be an NSView or a
  // subclass, and starting from its direct superclass would lead back into this method.
  sendSuper<void>(self, objectClass, "dealloc");
}
BOOL viewAcceptsFirstMouse(id, SEL, id) {
  return 0;
}
void viewDrawRect(id, SEL, Rect) {}
void viewWillMove(id, SEL, id) {}
void viewSetNeedsDisplay(id self, SEL, BOOL flag) {
  if (flag) ++view(self)->displayRequests;
}

// Tells the view and everything inside it that it is about to change windows.
void announceMove(id v, id newWindow) {
  // An override of viewWillMoveToWindow: may drop the last other reference to the view, which is
  // still needed below to read its subviews.
  retain(v);
  send<void, id>(v, "viewWillMoveToWindow:", newWindow);
  std::vector<id> children = view(v)->subviews;
  // The callbacks may add, remove or free siblings. The loop therefore runs over a copied list,
  // with each child retained before the first one is told.
  for (id child : children) retain(child);
  for (id child : children) {
    announceMove(child, newWindow);
    release(child);
  }
  release(v);
}

// Walks up from v, so a view counts as containing itself. viewAddSubview relies on this to refuse
// adding a view to itself as well as to its own descendants.
bool contains(id ancestor, id v) {
  for (id cur = v; cur != nullptr; cur = view(cur)->superview) {
    if (cur == ancestor) return true;
  }
  return false;
}

// Requires a superview that lists v, since the result of find is erased unchecked. It does not
// release: the superview's reference is left for the caller to drop.
void unlink(id v) {
  ViewPayload* p = view(v);
  auto& siblings = view(p->superview)->subviews;
  siblings.erase(std::find(siblings.begin(), siblings.end(), v));
  p->superview = nullptr;
}

void viewAddSubview(id self, SEL, id sub) {
  if (sub == nullptr || view(sub) == nullptr || contains(sub, self)) {
    std::fprintf(stderr, "sim: exception: NSInvalidArgumentException: addSubview: of %s\n",
                 sub == nullptr ? "nil" : "an ancestor or a non-view");
    std::abort();
  }
  if (view(sub)->superview == self) return;
  // This becomes the new superview's reference. Taking it first also keeps the view alive when the
  // old superview's reference is released below.
  retain(sub);
  id oldWindow = viewWindow(sub);
  id newWindow = viewWindow(self);
  if (oldWindow != newWindow) {
    // This must happen while the view is still linked to its old parent, because
    // detachFirstResponder finds the responder by following superview links.
    if (oldWindow != nullptr) detachFirstResponder(oldWindow, sub);
    // Sent before the links change, so during the callback the view still reports its old window.
    // A move within one window sends nothing.
    announceMove(sub, newWindow);
  }
  // Read only after the callbacks, which may have changed the superview themselves.
  if (view(sub)->superview != nullptr) {
    unlink(sub);
    release(sub);  // the old superview's reference
  }
  view(sub)->superview = self;
  view(self)->subviews.push_back(sub);
}

void viewRemoveFromSuperview(id self, SEL) {
  if (view(self)->superview == nullptr) return;
  id window = viewWindow(self);
  if (window != nullptr) {
    detachFirstResponder(window, self);
    announceMove(self, nullptr);
  }
  if (view(self)->superview == nullptr) return;  // moved away meanwhile
  unlink(self);
  // Drops the superview's reference, which may free the view, so nothing may touch self
  // afterwards.
  release(self);
}

Point toWindow(id v, Point p) {
  Point origin = viewOriginInWindow(v);
  ViewPayload* pv = view(v);
  double across = p.x - pv->boundsOrigin.x;
  double down = p.y - pv->boundsOrigin.y;
  // Window coordinates run upwards, so a flipped view's y is measured back from its top. In a
  // flipped view 100 high, y = 30 is 70 above the bottom edge; if that edge is at 20 in the
  // window, the result is 90.
  double up = viewFlipped(v) ? pv->frame.size.height - down : down;
  return Point{origin.x + across, origin.y + up};
}

Point viewConvertPointFromView(id self, SEL, Point p, id from) {
  // A nil source view means that the point is already in window coordinates.
  Point inWindow = from != nullptr ? toWindow(from, p) : p;
  return convertFromWindow(self, inWindow);
}

}  // namespace

// Only the root's ownerWindow is consulted, so a view in a detached tree has no window.
id viewWindow(id v) {
  id root = v;
  while (view(root)->superview != nullptr) root = view(root)->superview;
  return view(root)->ownerWindow;
}

bool viewFlipped(id v) {
  return send<BOOL>(v, "isFlipped") != 0;
}

Point viewOriginInWindow(id v) {
  ViewPayload* p = view(v);
  if (p->superview == nullptr) return p->frame.origin;
  const Rect& f = p->frame;
  id s = p->superview;
  // Picks the corner that is lowest on screen. In a flipped superview that is the far end of the
  // frame: y = 10 with height 20 gives 30, which toWindow turns into 70 in a superview 100 high.
  Point bottomLeft = viewFlipped(s) ? Point{f.origin.x, f.origin.y + f.size.height} : f.origin;
  return toWindow(s, bottomLeft);
}

// The inverse of toWindow, and it must change together with it. For a flipped view 100 high, a
// point 70 above the bottom edge becomes y = 30.
Point convertFromWindow(id v, Point w) {
  Point origin = viewOriginInWindow(v);
  ViewPayload* p = view(v);
  double across = w.x - origin.x;
  double up = w.y - origin.y;
  double y = viewFlipped(v) ? p->frame.size.height - up : up;
  return Point{p->boundsOrigin.x + across, p->boundsOrigin.y + y};
}

void detachFirstResponder(id window, id v) {
  auto* w = payloadOf<WindowPayload>(window);
  id responder = w->firstResponder;
  // Nothing happens unless the responder is v itself or lies inside it. A responder that is not a
  // view cannot be inside one.
  if (responder == nullptr || view(responder) == nullptr || !contains(v, responder)) return;
  // A responder leaving the window resigns; the window takes over whatever it answers.
  send<BOOL>(responder, "resignFirstResponder");
  w->firstResponder = nullptr;
}

// NSObject must be defined before this runs, and defineWindows must run after it, because NSWindow
// derives from the NSResponder made here.
void defineViews(Classes& c) {
  c.NSResponder = defineClass("NSResponder", c.NSObject);
  Class r = c.NSResponder;
  markMainThreadOnly(r);
  objectClass = c.NSObject;
  addMethod(r, "dealloc", imp(responderDealloc), "v@:");
  addMethod(r, "nextResponder", imp(responderNext), "@@:");
  addMethod(r, "acceptsFirstResponder", imp(no), "c@:");
  addMethod(r, "becomeFirstResponder", imp(yes), "c@:");
  addMethod(r, "resignFirstResponder", imp(yes), "c@:");
  // One function serves all five events: the selector it is called with says which message to pass
  // on.
  for (const char* name : {"keyDown:", "keyUp:", "mouseDown:", "mouseDragged:", "mouseUp:"}) {
    addMethod(r, name, imp(forward), "v@:@");
  }

  c.NSView = defineClass("NSView", r, newView);
  Class v = c.NSView;
  addMethod(v, "initWithFrame:", imp(viewInitWithFrame), "@@:{CGRect={CGPoint=dd}{CGSize=dd}}");
  addMethod(v, "init", imp(viewInit), "@@:");
  addMethod(v, "frame", imp(viewFrame), "{CGRect={CGPoint=dd}{CGSize=dd}}@:");
  addMethod(v, "bounds", imp(viewBounds), "{CGRect={CGPoint=dd}{CGSize=dd}}@:");
  addMethod(v, "setFrame:", imp(viewSetFrame), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
  addMethod(v, "setFrameSize:", imp(viewSetFrameSize), "v@:{CGSize=dd}");
  addMethod(v, "setBoundsOrigin:", imp(viewSetBoundsOrigin), "v@:{CGPoint=dd}");
  addMethod(v, "setAutoresizingMask:", imp(viewSetAutoresizingMask), "v@:Q");
  addMethod(v, "autoresizingMask", imp(viewAutoresizingMask), "Q@:");
  addMethod(v, "superview", imp(viewSuperview), "@@:");
  addMethod(v, "window", imp(viewWindowMethod), "@@:");
  addMethod(v, "nextResponder", imp(viewNextResponder), "@@:");
  addMethod(v, "addSubview:", imp(viewAddSubview), "v@:@");
  addMethod(v, "removeFromSuperview", imp(viewRemoveFromSuperview), "v@:");
  addMethod(v, "isFlipped", imp(viewIsFlipped), "c@:");
  addMethod(v, "isOpaque", imp(no), "c@:");
  addMethod(v, "acceptsFirstMouse:", imp(viewAcceptsFirstMouse), "c@:@");
  addMethod(v, "drawRect:", imp(viewDrawRect), "v@:{CGRect={CGPoint=dd}{CGSize=dd}}");
  addMethod(v, "viewWillMoveToWindow:", imp(viewWillMove), "v@:@");
  addMethod(v, "setNeedsDisplay:", imp(viewSetNeedsDisplay), "v@:c");
  addMethod(v, "convertPoint:fromView:", imp(viewConvertPointFromView),
            "{CGPoint=dd}@:{CGPoint=dd}@");
}

}  // namespace kestle::sim

namespace kestle::sim {

ViewPayload::~ViewPayload() {
  for (id child : subviews) {
    // A child held elsewhere outlives this view, so its back pointer is cleared first. Once
    // released, the child may be gone and can no longer be written to.
    payloadOf<ViewPayload>(child)->superview = nullptr;
    release(child);
  }
}

}  // namespace kestle::sim
