// Simulated AppKit: NSWindow with its content view and first responder, and NSEvent.
// Layer: simulated platform.
#include "sim/macos/frameworks.h"

namespace kestle::sim {

namespace {

WindowPayload* window(id w) {
  return payloadOf<WindowPayload>(w);
}

std::unique_ptr<Payload> newWindow() {
  return std::make_unique<WindowPayload>();
}

id windowContentView(id self, SEL) {
  return window(self)->contentView;
}

id windowFirstResponder(id self, SEL) {
  id responder = window(self)->firstResponder;
  // No stored responder means that the window itself is first responder, so callers get a non-nil
  // target for key events.
  return responder != nullptr ? responder : self;
}

// The old responder resigns before the new one is asked. If the new one then refuses, the answer
// is 0 and the window itself is left as first responder, not the old view.
BOOL windowMakeFirstResponder(id self, SEL, id responder) {
  id current = windowFirstResponder(self, nullptr);
  if (responder == current) return 1;
  if (current != self) {
    if (!send<BOOL>(current, "resignFirstResponder")) return 0;  // it stays
    window(self)->firstResponder = nullptr;
  }
  // Nil and the window both mean "no view", which the cleared field already expresses.
  if (responder == nullptr || responder == self) return 1;
  if (!send<BOOL>(responder, "acceptsFirstResponder")) return 0;
  if (!send<BOOL>(responder, "becomeFirstResponder")) return 0;
  window(self)->firstResponder = responder;
  return 1;
}

BOOL windowIsKey(id self, SEL) {
  return window(self)->key ? 1 : 0;
}

// NSEvent

std::unique_ptr<Payload> newEvent() {
  return std::make_unique<EventPayload>();
}
EventPayload* event(id e) {
  return payloadOf<EventPayload>(e);
}
Point eventLocation(id self, SEL) {
  return event(self)->location;
}
unsigned long eventModifierFlags(id self, SEL) {
  return event(self)->modifierFlags;
}
id eventCharacters(id self, SEL) {
  return event(self)->characters;
}

}  // namespace

WindowPayload::~WindowPayload() {
  if (contentView != nullptr) {
    // The content view may be retained elsewhere and outlive the window. Clearing the link makes
    // viewWindow answer nil instead of a pointer to a freed window.
    payloadOf<ViewPayload>(contentView)->ownerWindow = nullptr;
    release(contentView);
  }
}

EventPayload::~EventPayload() {
  release(characters);
}

// Runs after defineViews, whose NSResponder is the base class here. From it the window inherits
// the event methods that record unhandled events.
void defineWindows(Classes& c) {
  c.NSWindow = defineClass("NSWindow", c.NSResponder, newWindow);
  Class w = c.NSWindow;
  addMethod(w, "contentView", imp(windowContentView), "@@:");
  addMethod(w, "firstResponder", imp(windowFirstResponder), "@@:");
  addMethod(w, "makeFirstResponder:", imp(windowMakeFirstResponder), "c@:@");
  addMethod(w, "isKeyWindow", imp(windowIsKey), "c@:");

  c.NSEvent = defineClass("NSEvent", c.NSObject, newEvent);
  Class e = c.NSEvent;
  addMethod(e, "locationInWindow", imp(eventLocation), "{CGPoint=dd}@:");
  addMethod(e, "modifierFlags", imp(eventModifierFlags), "Q@:");
  addMethod(e, "charactersIgnoringModifiers", imp(eventCharacters), "@@:");
}

}  // namespace kestle::sim
